// Dialling through the desktop's phone, on a desktop whose toolkit hands addresses to xdg-open:
// the phone application registered for tel: addresses is started with exactly the address the
// number makes, and the modem's port is never touched.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <chrono>

#include "platform/cardeditor.h"
#include "platform/phone.h"
#include "tests/support/phonedesktop.h"
#include "tests/support/ptypeer.h"
#include "tests/windows/cardwindow.h"
#include "windows/Dialer.h"

using namespace std::chrono_literals;
using testsupport::PhoneDesktop;

namespace {

std::string phonesettings(const std::string& port) {
    return "[Position]\nTop=0\n[Params]\nLastCard=1\n[Comm Port]\nPort=" + port +
           "\nDial=Phone\n";
}

void selectnumber(TForm1& f, const QString& number) {
    QTextCursor c = f.Memo1->textCursor();
    const int at = f.Memo1->toPlainText().indexOf(number);
    c.setPosition(at);
    c.setPosition(at + static_cast<int>(number.size()), QTextCursor::KeepAnchor);
    f.Memo1->setTextCursor(c);
}

}  // namespace

class PhoneTest : public QObject {
    Q_OBJECT

private slots:
    void thephoneapplicationgetstheaddress() {
        PhoneDesktop desktop(PhoneDesktop::withphone);
        testsupport::PtyPeer peer;
        CardWindow w;
        w.writedeck({card("Baker & Co\r\nCall +1 (555) 718 3030 first")});
        w.writeini(phonesettings(peer.port()));
        TForm1& f = w.open();
        selectnumber(f, "+1 (555) 718 3030");
        std::optional<std::string> received;
        QString message;
        bool openafter = true;
        ModalScript dialer;
        dialer.then<TForm12>([&](TForm12& d) {
            QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
            received = desktop.received(20s);
            message = d.Memo1->toPlainText();
            QTest::mouseClick(d.BitBtn2, Qt::LeftButton);  // Talk only closes
            openafter = d.isVisible();
        });
        w.clickbutton(11);
        QVERIFY(dialer.done());
        QCOMPARE(received, std::optional<std::string>("tel:+1-555-718-3030\n"));
        QCOMPARE(message,
                 "The number has gone to your phone application: take the call there. Click "
                 "Exit to leave this dialog.");
        QVERIFY(!openafter);
        QVERIFY(w.boxtexts().isEmpty());
        QCOMPARE(peer.read(), "");
    }

    // The phone application cannot take the number (its program is gone): that is told, and
    // the dialer does not say the number went to it.
    void aphoneapplicationthatfailsistold() {
        PhoneDesktop desktop(PhoneDesktop::brokenphone);
        CardWindow w;
        w.writedeck({card("Baker\r\n555 1234")});
        w.writeini(phonesettings("COM1"));
        TForm1& f = w.open();
        selectnumber(f, "555 1234");
        QString message;
        QStringList told;
        ModalScript dialer;
        dialer.then<TForm12>([&](TForm12& d) {
            QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!(told += w.boxtexts()).isEmpty(), 20000);
            message = d.Memo1->toPlainText();
            QTest::mouseClick(d.BitBtn2, Qt::LeftButton);
        });
        w.clickbutton(11);
        QVERIFY(dialer.done());
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith("The phone application could not take the number: "),
                 qPrintable(told[0]));
        QCOMPARE(message, "The number did not reach your phone application.");
    }

    // Nothing takes tel: addresses: the dialer says so and closes, and nothing was started.
    void withoutaphoneapplication() {
        PhoneDesktop desktop(PhoneDesktop::nophone);
        CardWindow w;
        w.writedeck({card("Baker\r\n555 1234")});
        w.writeini(phonesettings("COM1"));
        TForm1& f = w.open();
        selectnumber(f, "555 1234");
        bool openafter = true;
        ModalScript dialer;
        dialer.then<TForm12>([&](TForm12& d) {
            QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
            openafter = d.isVisible();
        });
        w.clickbutton(11);
        QVERIFY(dialer.done());
        QVERIFY(!openafter);
        QCOMPARE(w.boxtexts(), QStringList{platform::nophoneapplication});
    }
};

QTEST_MAIN(PhoneTest)
#include "phone_test.moc"
