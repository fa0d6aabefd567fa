#include "bench/startupbench.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QThread>
#include <cstdio>
#include <cstdlib>

#include "deck/settings.h"
#include "platform/warningbox.h"
#include "windows/Main.h"

namespace bench {
namespace {

// Counts the paint events of one top-level window and its widgets.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    bool painted() const { return painted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window() == window_) painted_ = true;
        }
        return false;
    }

private:
    QWidget* window_;
    bool painted_ = false;
};

void showandpaint(QWidget* window) {
    PaintWatch watch(window);
    window->show();
    for (int spins = 0; !watch.painted(); ++spins) {
        if (spins > 100000) {
            std::fprintf(stderr, "vellumar-bench: the window was never painted\n");
            std::exit(1);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

QSize cardwindowsize;  // the client size the card window had, for the floor

}  // namespace

StartupBench::StartupBench(const std::filesystem::path& dir)
    : olddir_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
    homedir = dir.string();
    // A later run: the window goes where the settings say.
    deck::writeinifile(deck::settingspath(homedir), {100, 100, 338, 465, {}}, 2500);
}

StartupBench::~StartupBench() {
    close();
    std::filesystem::current_path(olddir_);
}

void StartupBench::ours() {
    const platform::ScriptedAnswers noboxes;  // none is expected; none may stop the run
    startingup = true;
    auto* form = new TForm1;
    startingup = false;
    showandpaint(form);
    cardwindowsize = form->size();
    if (form->table.numcards != 5000 || !noboxes.shown().empty()) {
        std::fprintf(stderr, "vellumar-bench: the card window did not start cleanly\n");
        std::exit(1);
    }
    shown_ = form;
}

void StartupBench::floor() {
    auto* window = new QMainWindow;
    for (const char* menu : {"&Main", "&Cards", "&Edit", "&Dial", "&Print", "&Help"})
        window->menuBar()->addMenu(menu);
    window->setCentralWidget(new QPlainTextEdit);
    window->resize(cardwindowsize);
    showandpaint(window);
    shown_ = window;
}

void StartupBench::close() {
    delete shown_;
    shown_ = nullptr;
    // A window manager takes a while over a window that went; the next start, like a real one,
    // begins on a quiet desktop.
    QCoreApplication::processEvents();
    QThread::msleep(30);
    QCoreApplication::processEvents();
}

}  // namespace bench
