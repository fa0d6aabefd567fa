// Scripts a modal window of the program, which runs its own event loop until it closes: the
// script runs on the window of type T as soon as it is the active modal window, and whatever
// the script leaves open is closed after it, so that the command returns and the test goes on.
#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

template <class T>
class WhenModal {
public:
    explicit WhenModal(std::function<void(T&)> script) : script_(std::move(script)) {
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!w) return;
            // Given the focus as the user finds it; a window manager may take a moment.
            if (!w->isActiveWindow() && ++waited_ <= 300) return;
            poll_.stop();
            ran_ = true;
            script_(*w);
            if (w->isVisible()) w->close();
        });
        poll_.start();
    }

    bool ran() const { return ran_; }  // the window came up and the script ran on it

private:
    std::function<void(T&)> script_;
    QTimer poll_;  // stops with this object, so that no script outlives its test
    bool ran_ = false;
    int waited_ = 0;  // polls the window was up without the focus
};
