// Cards > Synchronize through the card window with a real Radicale: the first window (its
// fields in Tab order, Synchronize the default button), the summary, an edit that keeps its
// contact, the command off while a new card is being typed, and the password kept nowhere in a
// file when no secret service runs.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>

#include "platform/cardeditor.h"
#include "tests/support/radicale.h"
#include "tests/windows/cardwindow.h"
#include "tests/windows/modalscript.h"
#include "windows/Syncsetup.h"
#include "windows/Syncwindow.h"
#include "windows/decksync.h"

using testsupport::Radicale;

namespace {

// The summary once the run has ended.
QString waitforsummary(TForm1& form) {
    TSyncWindow* w = nullptr;
    for (int i = 0; i < 3000; ++i) {
        w = form.decksync().window();
        if (w && w->OKButton->isEnabled() && !form.decksync().running()) break;
        QTest::qWait(10);
    }
    return w ? w->Caption->text() + "\n" + w->Summary->text() : QString();
}

}  // namespace

class SynchronizeTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        if (!Radicale::available()) QSKIP("radicale is not installed");
        // No secret service: the password is asked for, and kept for this run alone.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    void firsttimeandafter() {
        Radicale server;
        server.makebook("contacts", "Contacts");
        CardWindow w;
        w.writedeck({"Baker, Ann\r\nHome 555-0100\r\n", "Cole, Ben\r\n"});
        w.writeini("[Params]\r\nLastCard=1\r\n");
        TForm1& form = w.open();

        QStringList order;
        bool isdefault = false;
        QVERIFY(w.inmodal<TSyncSetup>('C', 'Y', [&](TSyncSetup& s) {
            for (QWidget* f = s.AddressEdit; order.size() < 4; f = f->nextInFocusChain())
                if (f->isVisible() && (f->focusPolicy() & Qt::TabFocus)) order << f->objectName();
            isdefault = s.SyncButton->isDefault();
            QTest::keyClicks(s.AddressEdit, QString::fromStdString(server.base()));
            QTest::keyClicks(s.UserEdit, Radicale::user);
            QTest::keyClicks(s.PasswordEdit, Radicale::password);
            QTest::mouseClick(s.SyncButton, Qt::LeftButton);
            // The window looks for the book, and closes once it has found it.
            for (int i = 0; i < 1000 && s.isVisible(); ++i) QTest::qWait(10);
        }));
        QCOMPARE(order, QStringList({"AddressEdit", "UserEdit", "PasswordEdit", "SyncButton"}));
        QVERIFY(isdefault);
        QString summary = waitforsummary(form);
        QVERIFY2(summary.contains("Sent to the server: 2 new cards."), qPrintable(summary));
        QVERIFY2(summary.contains("No secret service"), qPrintable(summary));
        QCOMPARE(server.contents("contacts").size(), std::size_t(2));
        const std::string ini = w.settings();
        QVERIFY(ini.find("URL=" + server.base() + "/alice/contacts/") != std::string::npos);
        QVERIFY(ini.find("User=alice") != std::string::npos);
        for (const auto& e : std::filesystem::directory_iterator(w.dir().path()))
            QVERIFY2(testsupport::readfile(e.path()).find(Radicale::password) == std::string::npos,
                     e.path().c_str());
        form.decksync().window()->close();

        // An edit of the card shown, committed by the command itself: the same contact changes.
        const std::string before = server.contents("contacts").begin()->first;
        form.Memo1->moveCursor(QTextCursor::End);
        w.type("Likes tea");
        QVERIFY(w.menucommand('C', 'Y'));  // the password is known for this run: no window
        summary = waitforsummary(form);
        QVERIFY2(summary.contains("Sent to the server: 1 changed."), qPrintable(summary));
        const auto after = server.contents("contacts");
        QCOMPARE(after.size(), std::size_t(2));
        QVERIFY(after.count(before) == 1);
        bool found = false;
        for (const auto& [href, vcard] : after)
            found = found || vcard.find("Likes tea") != std::string::npos;
        QVERIFY(found);
        form.decksync().window()->close();

        // A contact added on the server comes in while the window is open.
        server.put("contacts", "new.vcf",
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:n1\r\nFN:Dee "
                   "Ellis\r\nN:Ellis;Dee;;;\r\nEND:VCARD\r\n");
        QVERIFY(w.menucommand('C', 'Y'));
        summary = waitforsummary(form);
        QVERIFY2(summary.contains("Taken into the deck: 1 new card."), qPrintable(summary));
        QCOMPARE(form.table.numcards, 3);
        QVERIFY(w.deckfile().size() == 3);
        // The deck, which a save would have gathered whole, was laid out together first.
        for (int k = 2; k <= 3; ++k) QVERIFY(form.table.cards[k].sameblock(form.table.cards[1]));
        form.decksync().window()->close();

        // Off while a new card is being typed.
        w.clickbutton(13);
        QVERIFY(!w.menucommand('C', 'Y'));
        QVERIFY(w.menucommand('C', 'B'));  // Abort
        QVERIFY(w.closewindow());
    }

    void failuresaretoldandchangenothing() {
        Radicale server;
        server.makebook("contacts");
        CardWindow w;
        w.writedeck({"Baker, Ann\r\n"});
        w.writeini("[Sync]\r\nURL=" + server.base() + "/alice/contacts/\r\nUser=alice\r\n");
        w.open();
        // The stored address and user filled in; the password asked for.
        QString address, message;
        QVERIFY(w.inmodal<TSyncSetup>('C', 'Y', [&](TSyncSetup& s) {
            address = s.AddressEdit->text();
            message = s.Message->text();
            QTest::keyClicks(s.PasswordEdit, "wrong");
            QTest::mouseClick(s.SyncButton, Qt::LeftButton);
            for (int i = 0; i < 500 && !s.Message->text().contains("refused"); ++i)
                QTest::qWait(10);
            message += "\n" + s.Message->text();
            QTest::mouseClick(s.CancelButton, Qt::LeftButton);
        }));
        QCOMPARE(address, QString::fromStdString(server.base() + "/alice/contacts/"));
        QVERIFY2(message.contains("refused the user name or password"), qPrintable(message));
        QVERIFY(!message.contains("wrong"));
        QVERIFY(server.contents("contacts").empty());
        QVERIFY(w.closewindow());
    }
};

QTEST_MAIN(SynchronizeTest)
#include "synchronize_test.moc"
