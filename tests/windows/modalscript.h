// Drives the program's own modal windows, which run their own event loops, as the user would:
// each step runs on the next modal window of its type once that window is up and has the focus,
// and whatever a step leaves open is closed after it, so that the command returns and the test
// goes on. A step may script a window its own window opens with a ModalScript of its own.
#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

// The platform gives a window the keyboard focus as it is shown. A Wayland compositor decides
// that itself, and one without a seat never does: a window there is up once it is exposed.
bool windowsgetfocus();

// Waits until `window` is up: active, or where windows get no focus, exposed.
bool waitforwindow(QWidget* window);

class ModalScript {
public:
    explicit ModalScript(int timeoutms = 30000);

    // The next modal window of type Window gets `step`; windows of other types are left alone.
    template <class Window>
    ModalScript& then(std::function<void(Window&)> step) {
        steps_.push_back({Window::staticMetaObject.className(),
                          [](QWidget* w) { return qobject_cast<Window*>(w) != nullptr; },
                          [step](QWidget& w) { step(static_cast<Window&>(w)); }});
        return *this;
    }

    bool done() const { return steps_.empty(); }  // every step has run
    // Windows a step left open, and a script that timed out waiting for its window.
    const QStringList& failures() const { return failures_; }

private:
    struct Step {
        QString window;
        std::function<bool(QWidget*)> fits;
        std::function<void(QWidget&)> act;
    };

    void poll();
    void timedout();

    std::deque<Step> steps_;
    QStringList failures_;
    QList<QPointer<QWidget>> busy_;  // windows a step is acting on
    QTimer poll_;                    // stops with this object, so that no step outlives its test
    QTimer watchdog_;
    int waited_ = 0;  // polls the window was up without the focus
};
