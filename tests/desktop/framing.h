// Waiting on the window manager of the test desktop.
#pragma once

#include <QTest>
#include <QWidget>

// The window manager has drawn its frame round the window.
inline bool framed(const QWidget& window) {
    return window.frameGeometry().size() != window.size();
}

// Long enough for the window manager to have done whatever it does with a new window.
inline void letthedesktopsettle() {
    QTest::qWait(300);
}
