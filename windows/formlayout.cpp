/*
 * Makes fonts sized in pixels and centres windows on their screen's usable area.
 */
#include "windows/formlayout.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QFont windowfont(const QString& family, int pixels, bool bold) {
    QFont f(family == "System" || family == "MS Sans Serif"
                ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()
                : family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void centreonscreen(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    // The frame includes the title bar and borders, and move() places the frame's corner, so the
    // whole window is centred.
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}
