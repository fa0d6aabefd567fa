// The card window as a native Wayland client of a real compositor (weston), which places every
// window itself and, having no seat, gives no window the keyboard: start-up, entering a card, a
// modal window, a search and the close, and what the settings file keeps afterwards. The stored
// position is the compositor's business here and stays in the file as it was; the size is
// applied, in the frame the toolkit draws, from the first picture on.
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include "platform/cardeditor.h"
#include "tests/windows/cardwindow.h"
#include "tests/windows/firstpaint.h"
#include "windows/Aboutbox.h"
#include "windows/Search.h"

namespace {

// The Position section of a settings file, up to the next one.
QString position(const std::string& ini) {
    const QString text = QString::fromStdString(ini);
    const qsizetype begin = text.indexOf("[Position]");
    return text.mid(begin, text.indexOf("\n[", begin) - begin).trimmed();
}

QString stored(int top, int left, int height, int width) {
    return QString("[Position]\nTop=%1\nLeft=%2\nHeight=%3\nWidth=%4")
        .arg(top)
        .arg(left)
        .arg(height)
        .arg(width);
}

}  // namespace

class WaylandTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), "wayland"); }

    // A first start in an empty directory: the warning, then, with no keyboard focus given, the
    // first activation all the same, which begins a new card. The designed client area is shown
    // in the toolkit's frame, whose size is stored; the first run's position stays as written.
    void firststartentersanewcard() {
        CardWindow w;
        FirstPaint first;
        TForm1& f = w.create();
        QVERIFY(f.started());
        QCOMPARE(w.boxtexts(),
                 QStringList{"Vellumar file not present. Program will run without a current file"});
        const QString firstrun = position(w.settings());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(QTest::qWaitFor([&] { return f.table.curcard == 0; }));
        QVERIFY(!QGuiApplication::focusWindow());  // the compositor gave the window no focus
        QCOMPARE(f.Label1->text(), "New card");
        QVERIFY(f.settled());
        QVERIFY(first.painted);
        QCOMPARE(f.centralWidget()->size(), QSize(TForm1::designwidth, TForm1::designheight));
        QCOMPARE(first.geometry.size(), f.size());
        const QSize frame = f.frameGeometry().size();
        QVERIFY(frame != f.size());  // the toolkit draws the frame
        QCOMPARE(position(w.settings()),
                 stored(215, 280, frame.height(), frame.width()));  // 1024 x 768 screen
        QCOMPARE(firstrun, stored(215, 280, 338, 465));

        QTest::keyClicks(f.Memo1, "Zed Young");
        w.clickbutton(12);  // the book: the card joins the deck
        QCOMPARE(f.table.numcards, 1);
        QCOMPARE(w.deckfile(), std::vector<std::string>{card("Zed Young")});
        QVERIFY(w.closewindow());
        const std::string after = w.settings();
        QCOMPARE(position(after), stored(215, 280, frame.height(), frame.width()));
        QVERIFY(after.find("[Params]\nLastCard=1\n") != std::string::npos);
    }

    // The stored frame size is what the first picture shows; the stored position is never
    // written over, not at start-up, at a resize or at the close.
    void storedsizeappliedandpositionkept() {
        CardWindow w;
        w.writedeck({card("Adams"), card("Baker")});
        w.writeini((stored(100, 200, 400, 500) + "\n[Params]\nLastCard=2\n").toStdString());
        FirstPaint first;
        TForm1& f = w.open();
        QVERIFY(first.painted);
        QCOMPARE(first.frame.size(), QSize(500, 400));
        QCOMPARE(f.frameGeometry().size(), QSize(500, 400));
        QCOMPARE(f.table.curcard, 2);
        QCOMPARE(position(w.settings()), stored(100, 200, 400, 500));
        f.resize(f.size() + QSize(30, 20));  // as the compositor's resize of the window does
        QTRY_COMPARE(position(w.settings()), stored(100, 200, 420, 530));
        QVERIFY(w.closewindow());
        QCOMPARE(position(w.settings()), stored(100, 200, 420, 530));
        QVERIFY(w.settings().find("LastCard=2\n") != std::string::npos);
    }

    // A modal window from the menu bar by keyboard, which the compositor places over the card
    // window; a search through the search window; the close. Nothing asks the compositor for
    // what it does not do.
    void amodalwindowandasearch() {
        QStringList complaints;
        static QStringList* heard = nullptr;
        heard = &complaints;
        const QtMessageHandler before = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext& context, const QString& text) {
                if (QString(context.category).startsWith("qt.qpa.wayland")) *heard << text;
            });
        {
            CardWindow w;
            w.writedeck({card("Adams\r\n12 Oak St"), card("Baker\r\n3 Main St"),
                         card("Clark\r\n40 Main St")});
            TForm1& f = w.open();
            QString caption;
            QVERIFY(w.inmodal<TAboutBox1>('H', 'A', [&](TAboutBox1& a) {
                caption = a.windowTitle();
                QTest::mouseClick(a.OKButton, Qt::LeftButton);
            }));
            QCOMPARE(caption, "About Vellumar");

            QVERIFY(w.menucommand('C', 'S'));
            TForm4& s = f.searchwindow();
            QVERIFY(QTest::qWaitForWindowExposed(&s));
            QTest::keyClicks(s.Edit1, "Main St");
            QTest::mouseClick(s.BitBtn1, Qt::LeftButton);
            QCOMPARE(f.table.curcard, 2);
            QCOMPARE(f.Memo1->textCursor().selectedText(), "Main St");
            QTest::mouseClick(s.BitBtn2, Qt::LeftButton);
            QCOMPARE(f.table.curcard, 3);
            QTest::mouseClick(s.BitBtn3, Qt::LeftButton);
            QVERIFY(!s.isVisible());
            QVERIFY(w.boxtexts().isEmpty());
            QVERIFY(w.closewindow());
            QVERIFY(w.settings().find("LastCard=3\n") != std::string::npos);
        }
        qInstallMessageHandler(before);
        QVERIFY2(complaints.isEmpty(), qPrintable(complaints.join("\n")));
    }
};

QTEST_MAIN(WaylandTest)
#include "session_test.moc"
