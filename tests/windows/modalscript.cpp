#include "tests/windows/modalscript.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

namespace {

void closewindow(QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
    else
        w->close();
}

}  // namespace

bool windowsgetfocus() {
    return QGuiApplication::platformName() != "wayland";
}

bool waitforwindow(QWidget* window) {
    return windowsgetfocus() ? QTest::qWaitForWindowActive(window)
                             : QTest::qWaitForWindowExposed(window);
}

ModalScript::ModalScript(int timeoutms) {
    poll_.setInterval(10);
    QObject::connect(&poll_, &QTimer::timeout, [this] { poll(); });
    poll_.start();
    watchdog_.setSingleShot(true);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] { timedout(); });
    watchdog_.start(timeoutms);
}

// A step runs on its own from the window's event loop rather than inside the poll, so that the
// windows it leads to (a step's button may open the next window) are scripted as they come up.
void ModalScript::poll() {
    if (steps_.empty()) return;
    QWidget* w = QApplication::activeModalWidget();
    if (!w || busy_.contains(w) || !steps_.front().fits(w)) return;
    // Given the focus as the user finds it; a window manager may take a moment.
    if (!w->isActiveWindow() && windowsgetfocus() && ++waited_ <= 300) return;
    waited_ = 0;
    busy_ << w;
    QTimer::singleShot(0, &poll_, [this, step = std::move(steps_.front()), window = QPointer(w)] {
        if (window) step.act(*window);
        busy_.removeAll(window);
        if (window && window->isVisible()) {
            failures_ << step.window + " left open";
            closewindow(window);
        }
    });
    steps_.pop_front();
}

void ModalScript::timedout() {
    if (steps_.empty()) return;
    failures_ << "timed out waiting for " + steps_.front().window;
    steps_.clear();
    QWidget* last = nullptr;
    for (QWidget* w; (w = QApplication::activeModalWidget()) && w != last; last = w) closewindow(w);
}
