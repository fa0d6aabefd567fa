// The card window placed on a desktop whose window manager frames it: the stored frame is the
// frame the user sees, from the first picture on, and stored frames that no screen can hold or
// show are brought within the desktop without being written back.
#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <csignal>

#include "platform/cardeditor.h"
#include "platform/helpwindow.h"
#include "platform/warningbox.h"
#include "tests/desktop/framing.h"
#include "tests/windows/cardwindow.h"
#include "tests/windows/firstpaint.h"
#include "windows/Aboutbox.h"
#include "windows/Search.h"
#include "windows/list.h"

namespace {


std::string inifor(int top, int left, int height, int width) {
    return "[Position]\nTop=" + std::to_string(top) + "\nLeft=" + std::to_string(left) +
           "\nHeight=" + std::to_string(height) + "\nWidth=" + std::to_string(width) +
           "\n[Params]\nLastCard=1\n";
}

}  // namespace

class PlacementTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), "xcb"); }
    // The window manager lets go of a closed window in its own time; the next window must not
    // meet what is left of it.
    void cleanup() { letthedesktopsettle(); }

    void firstpictureatthestoredframe_data() {
        QTest::addColumn<QRect>("stored");
        QTest::newRow("as designed") << QRect(50, 40, 465, 338);
        QTest::newRow("larger") << QRect(120, 90, 640, 480);
        QTest::newRow("smaller than designed") << QRect(60, 70, 400, 240);
    }

    // A stored size no window can be used at, down to none at all, which the window manager
    // would never put on the screen: the window comes on the screen at the least it can be used
    // at, and the file keeps what it had.
    void storedsizesbelowtheleast_data() {
        QTest::addColumn<QSize>("stored");
        QTest::newRow("no width") << QSize(0, 338);
        QTest::newRow("the narrowest") << QSize(2, 338);
        QTest::newRow("negative") << QSize(-500, -500);
    }

    void storedsizesbelowtheleast() {
        QFETCH(QSize, stored);
        CardWindow w;
        w.writedeck({card("Adams"), card("Baker")});
        const std::string ini = inifor(70, 60, stored.height(), stored.width());
        w.writeini(ini);
        TForm1& f = w.open();
        QTRY_VERIFY(framed(f));
        QVERIFY(f.windowHandle()->isExposed());
        QVERIFY(f.width() >= f.minimumWidth() && f.height() >= f.minimumHeight());
        QVERIFY(f.minimumWidth() >= f.menuBar()->sizeHint().width());
        QCOMPARE(w.settings(), ini);
    }

    void firstpictureatthestoredframe() {
        QFETCH(QRect, stored);
        CardWindow w;
        w.writedeck({card("Adams"), card("Baker")});
        w.writeini(inifor(stored.top(), stored.left(), stored.height(), stored.width()));
        FirstPaint first;
        TForm1& f = w.open();
        QTRY_VERIFY(framed(f));
        QTRY_COMPARE(frameof(f), stored);
        QVERIFY(first.painted);
        QCOMPARE(first.geometry, f.geometry());
        QCOMPARE(w.settings(), inifor(stored.top(), stored.left(), stored.height(),
                                      stored.width()));  // placing it wrote nothing
    }

    // A first run centres the designed client area and stores the frame drawn round it. Its
    // empty deck begins with an entry, which the first picture shows already.
    void firstrun() {
        CardWindow w;
        bool entering = false;
        FirstPaint first([&] {
            const TForm1& f = w.form();
            entering = f.table.curcard == 0 && f.Label1->text() == "New card" &&
                       !f.Add1->isEnabled() && !f.SpeedButton[5]->isEnabled();
        });
        TForm1& f = w.open();
        QVERIFY(entering);
        QCOMPARE(f.table.curcard, 0);
        QTRY_VERIFY(framed(f));
        QTRY_COMPARE(f.centralWidget()->size(), QSize(457, 292));
        const auto centred = [&f] {
            return (frameof(f).center() - f.screen()->geometry().center()).manhattanLength() <= 2;
        };
        QTRY_VERIFY(centred());
        const QRect frame = frameof(f);
        QCOMPARE(first.geometry, f.geometry());
        const std::string ini = w.settings();
        QVERIFY(ini.find("Height=" + std::to_string(frame.height()) + "\n") != std::string::npos);
        QVERIFY(ini.find("Width=" + std::to_string(frame.width()) + "\n") != std::string::npos);
        // The activation begins no second entry, which would be refused.
        QVERIFY(!w.boxtexts().join('\n').contains("You must complete editing the new card"));
    }

    // A window manager too busy to answer at once, as on a loaded machine: the program neither
    // gives up on the frame nor stores a size without it, and a stored frame is where the window
    // stands once framed, not where the client area would have put it.
    void busywindowmanager_data() {
        QTest::addColumn<QRect>("stored");  // none: a first run
        QTest::newRow("first run") << QRect();
        QTest::newRow("stored frame") << QRect(60, 70, 465, 338);
        QTest::newRow("below the least") << QRect(60, 70, 2, 338);
    }

    void busywindowmanager() {
        QFETCH(QRect, stored);
        const pid_t wm = qEnvironmentVariableIntValue("VELLUMAR_TEST_WM_PID");
        QVERIFY(wm > 0);
        CardWindow w;
        const std::string ini =
            inifor(stored.top(), stored.left(), stored.height(), stored.width());
        if (stored.isValid()) {
            w.writedeck({card("Adams"), card("Baker")});
            w.writeini(ini);
        }
        QVERIFY(kill(wm, SIGSTOP) == 0);
        struct Resume {
            pid_t wm;
            ~Resume() { kill(wm, SIGCONT); }
        } resume{wm};
        TForm1& f = w.create();
        QVERIFY(f.started());
        f.show();
        QTest::qWait(1500);
        QVERIFY(!f.settled());
        kill(wm, SIGCONT);
        QTRY_VERIFY(f.settled());
        QTRY_VERIFY(framed(f));
        if (!stored.isValid()) {
            const QRect frame = frameof(f);
            QCOMPARE(f.centralWidget()->size(), QSize(457, 292));
            const std::string settings = w.settings();
            QVERIFY(settings.find("Height=" + std::to_string(frame.height()) + "\n") !=
                    std::string::npos);
            QVERIFY(settings.find("Width=" + std::to_string(frame.width()) + "\n") !=
                    std::string::npos);
            // The activation begins no second entry, which would be refused.
            QVERIFY(!w.boxtexts().join('\n').contains("You must complete editing the new card"));
            return;
        }
        QTRY_COMPARE(frameof(f).topLeft(), stored.topLeft());
        const QRect frame = frameof(f);
        QCOMPARE(frame.height(), stored.height());
        const int leastwidth = f.minimumWidth() + frame.width() - f.width();
        QCOMPARE(frame.width(), std::max(stored.width(), leastwidth));
        QCOMPARE(w.settings(), ini);  // placing it wrote nothing
        // The user's first resize stores the frame where it stands.
        f.resize(f.width(), f.height() + 10);
        const std::string moved =
            inifor(stored.top(), stored.left(), frame.height() + 10, frame.width());
        QTRY_VERIFY(w.settings().starts_with(moved));
    }

    // The card window's own windows stand where they are put from their first showing on,
    // with the frame the window manager draws round them.
    void secondarywindowsattheirfirstshowing() {
        CardWindow w;
        w.writedeck({card("Adams"), card("Baker")});
        w.writeini(inifor(40, 50, 465, 338));
        TForm1& f = w.open();
        QTRY_VERIFY(framed(f));
        const auto centred = [](const QWidget& window) {
            const QPoint off =
                frameof(window).center() - window.screen()->availableGeometry().center();
            return off.manhattanLength() <= 2;
        };

        QVERIFY(w.menucommand('C', 'S'));  // over the lower part of the card window
        TForm4& search = f.searchwindow();
        QTRY_VERIFY(framed(search));
        letthedesktopsettle();
        const QRect card = frameof(f);
        QCOMPARE(frameof(search).topLeft(), QPoint(card.left(), card.bottom() + 1 - 115));
        search.close();
        // The window manager gives the card window the focus back in its own time; a menu
        // opened before that would close as the focus moves.
        QTRY_VERIFY(f.isActiveWindow());

        QVERIFY(w.menucommand('C', 'L'));  // centred on the screen
        TForm2& list = f.cardlist();
        QTRY_VERIFY(framed(list));
        letthedesktopsettle();
        QVERIFY(centred(list));
        list.close();
        QTRY_VERIFY(f.isActiveWindow());

        QVERIFY(w.inmodal<TAboutBox1>('H', 'A', [&](TAboutBox1& about) {
            QTRY_VERIFY(framed(about));
            letthedesktopsettle();
            QVERIFY(centred(about));
            about.accept();
        }));

        QTest::keyClick(f.Memo1, Qt::Key_F1);  // the help, in the middle of the screen
        QWidget& help = *f.help();
        QTRY_VERIFY(framed(help));
        letthedesktopsettle();
        QVERIFY(centred(help));
        help.close();
    }

    // A box with no window of ours under it, as the first box of a start is, stands in the
    // middle of the screen.
    void aboxwithnowindowunderitiscentred_data() {
        QTest::addColumn<bool>("overawindow");
        QTest::newRow("alone") << false;
        QTest::newRow("over a window") << true;
    }

    void aboxwithnowindowunderitiscentred() {
        QFETCH(bool, overawindow);
        QWidget under;
        under.setGeometry(100, 80, 500, 400);
        if (overawindow) {
            under.show();
            QTRY_VERIFY(framed(under));
        }
        QPoint off(1000, 1000);
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            QWidget* box = QApplication::activeModalWidget();
            QTRY_VERIFY(framed(*box));
            letthedesktopsettle();
            off = frameof(*box).center() - (overawindow
                                                ? frameof(under).center()
                                                : box->screen()->availableGeometry().center());
            QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
        });
        platform::warningbox(overawindow ? &under : nullptr,
                             "Vellumar file not present. Program will run without a current file",
                             platform::Buttons::ok, 0);
        QVERIFY2(off.manhattanLength() <= 2,
                 qPrintable(QString("%1 %2").arg(off.x()).arg(off.y())));
    }

    // Sizes no screen can hold are limited to the desktop's available area; a title bar that
    // would lie off every screen comes onto the primary one. The file keeps its values until the
    // user resizes.
    void framesnoscreencanshow_data() {
        QTest::addColumn<QRect>("stored");
        QTest::newRow("huge") << QRect(10, 10, 100000, 100000);
        QTest::newRow("largest") << QRect(0, 0, 2147483647, 2147483647);
        QTest::newRow("far off to the left") << QRect(-5000, 100, 465, 338);
        QTest::newRow("below the screen") << QRect(100, 5000, 465, 338);
        QTest::newRow("far off and huge") << QRect(2000000000, -2000000000, 100000, 100000);
    }

    void framesnoscreencanshow() {
        QFETCH(QRect, stored);
        CardWindow w;
        w.writedeck({card("Adams")});
        const std::string ini =
            inifor(stored.top(), stored.left(), stored.height(), stored.width());
        w.writeini(ini);
        FirstPaint first;
        TForm1& f = w.open();
        QTRY_VERIFY(framed(f));
        const QRect available = f.screen()->availableGeometry();
        QTRY_VERIFY(available.contains(frameof(f)));
        const QRect frame = frameof(f);
        QVERIFY2(available.contains(frame), qPrintable(QString("%1,%2 %3x%4")
                                                           .arg(frame.left())
                                                           .arg(frame.top())
                                                           .arg(frame.width())
                                                           .arg(frame.height())));
        QCOMPARE(first.geometry, f.geometry());
        QCOMPARE(w.settings(), ini);
        f.resize(300, 200);
        QTRY_VERIFY(w.settings() != ini);
    }
};

QTEST_MAIN(PlacementTest)
#include "placement_test.moc"
