// The card window's own windows among other programs' windows on a desktop whose window manager
// stacks and frames them: the search window stays above them, and a dialog opened a second time
// stands where it stood the first time.
#include <xcb/xcb.h>

#include <QApplication>
#include <QFontDialog>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <vector>

#include "platform/cardeditor.h"
#include "tests/desktop/framing.h"
#include "tests/windows/cardwindow.h"
#include "windows/Search.h"

namespace {

// The other program: a plain window at the place given, which prints its window's id.
int runother(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Another program");
    const QStringList place = QString(argv[2]).split(',');
    window.setGeometry(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt());
    window.show();
    window.raise();
    window.activateWindow();
    std::printf("%llu\n", static_cast<unsigned long long>(window.winId()));
    std::fflush(stdout);
    return QApplication::exec();
}

class OtherProgram {
public:
    explicit OtherProgram(const QRect& place) {
        process_.setProgram(QCoreApplication::applicationFilePath());
        process_.setArguments({"--other", QString("%1,%2,%3,%4")
                                              .arg(place.x())
                                              .arg(place.y())
                                              .arg(place.width())
                                              .arg(place.height())});
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        if (process_.waitForReadyRead(10000))
            window_ = static_cast<xcb_window_t>(process_.readLine().trimmed().toULongLong());
    }
    ~OtherProgram() {
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(5000);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    xcb_window_t window() const { return window_; }

private:
    QProcess process_;
    xcb_window_t window_ = 0;
};

// The windows the window manager stacks, from the bottom up.
std::vector<xcb_window_t> stacking() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const char name[] = "_NET_CLIENT_LIST_STACKING";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    std::vector<xcb_window_t> windows;
    if (!atom) return windows;
    xcb_get_property_reply_t* list = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    if (list) {
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
        windows.assign(ids, ids + xcb_get_property_value_length(list) / 4);
    }
    free(list);
    free(atom);
    return windows;
}

// Whether `upper` is stacked above `lower`; false while either is not stacked at all.
bool above(xcb_window_t upper, xcb_window_t lower) {
    const std::vector<xcb_window_t> s = stacking();
    const auto u = std::find(s.begin(), s.end(), upper), l = std::find(s.begin(), s.end(), lower);
    return u != s.end() && l != s.end() && u > l;
}

xcb_window_t idof(const QWidget& w) {
    return static_cast<xcb_window_t>(w.winId());
}

}  // namespace

class SecondaryWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), "xcb"); }
    void cleanup() { letthedesktopsettle(); }

    // Another program's window opened over the search window goes above the card window, but
    // not above the search window.
    void searchwindowstaysaboveotherprograms() {
        CardWindow w;
        w.writedeck({card("Adams"), card("Baker")});
        TForm1& f = w.open();
        QTRY_VERIFY(framed(f));
        QVERIFY(w.menucommand('C', 'S'));
        TForm4& search = f.searchwindow();
        QTRY_VERIFY(framed(search));
        letthedesktopsettle();
        OtherProgram other(frameof(search).adjusted(-20, -20, 20, 20));
        QVERIFY(other.window() != 0);
        QTRY_VERIFY(above(other.window(), idof(f)));
        letthedesktopsettle();
        QVERIFY(above(idof(search), other.window()));
        search.close();
    }

    // The font dialog stands where it stood at its first opening, frame and all.
    void fontdialogopensagainwhereitstood() {
        CardWindow w;
        w.writedeck({card("Adams")});
        TForm1& f = w.open();
        QTRY_VERIFY(framed(f));
        std::vector<QRect> frames;
        for (int opening = 0; opening < 2; ++opening) {
            QVERIFY(w.inmodal<QFontDialog>('M', 'F', [&](QFontDialog& d) {
                QTRY_VERIFY(framed(d));
                letthedesktopsettle();
                frames.push_back(frameof(d));
                d.reject();
            }));
            letthedesktopsettle();
        }
        QCOMPARE(frames.size(), 2u);
        QCOMPARE(frames[1], frames[0]);
        // Over the middle of the card window.
        QVERIFY((frames[0].center() - frameof(f).center()).manhattanLength() <= 2);
    }
};

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--other") return runother(argc, argv);
    QApplication app(argc, argv);
    SecondaryWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "secondarywindows_test.moc"
