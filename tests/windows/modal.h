// Modal windows in window tests: the test says beforehand what the user does in the next modal
// window of a kind, then gives the command that opens it.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

// Once a modal window of class W is up and active, runs `step` on it, as the user would. A step that leaves
// the window open is a fault in the test: the window is then closed, so that the test goes on.
template <class W>
void whenmodal(std::function<void(W&)> step) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, step] {
        W* w = qobject_cast<W*>(QApplication::activeModalWidget());
        ++*tries;
        if (!w || !w->isVisible()) {
            if (*tries > 500) poll->deleteLater();  // it never came
            return;
        }
        // Up, and given the focus as the user would find it (a window manager may take a while).
        if (!w->isActiveWindow() && *tries <= 300) return;
        poll->deleteLater();
        poll->stop();
        step(*w);
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
    });
    poll->start();
}
