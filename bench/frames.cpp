#include "bench/frames.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// Longer than anything a window defers to a moment after, shorter than a cursor's blink.
constexpr auto quiet = std::chrono::milliseconds(40);

}  // namespace

PaintWatch::PaintWatch(QWidget* window) : window_(window) {
    qApp->installEventFilter(this);
}

PaintWatch::~PaintWatch() {
    qApp->removeEventFilter(this);
}

bool PaintWatch::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Paint) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == window_) ++paints_;
    }
    return false;
}

void showandpaint(QWidget* window) {
    PaintWatch watch(window);
    window->show();
    for (int spins = 0; watch.paints() == 0; ++spins) {
        if (spins > 100000) {
            std::fprintf(stderr, "vellumar-bench: the window was never painted\n");
            std::exit(1);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

namespace {

// Runs events from `start` on until the window has painted nothing for a while; the moment
// its last paint ended, or `start` when it painted nothing.
Clock::time_point lastpaint(const PaintWatch& watch, Clock::time_point start) {
    Clock::time_point last = start;
    int seen = 0;
    for (;;) {
        if (watch.paints() != seen) {
            seen = watch.paints();
            last = Clock::now();
        }
        if (Clock::now() - last > quiet) return last;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

}  // namespace

void letsettle(QWidget* window) {
    const PaintWatch watch(window);
    lastpaint(watch, Clock::now());
}

double tolastframe(QWidget* window, const std::function<void()>& cause) {
    const PaintWatch watch(window);
    const Clock::time_point start = Clock::now();
    cause();
    const Clock::time_point last = lastpaint(watch, start);
    if (watch.paints() == 0) {
        std::fprintf(stderr, "vellumar-bench: nothing was painted\n");
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(last - start).count();
}

}  // namespace bench
