#include "platform/dialogform.h"

#include "platform/fontfamily.h"
#include "platform/pictures.h"
#include "platform/windowframe.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWindow>
#include <algorithm>

namespace platform {

DialogForm::DialogForm(QWidget* parent, const char* name, const QString& caption, QSize client)
    : QDialog(parent) {
    setObjectName(name);
    dialogframe(*this);
    setWindowTitle(caption);
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    setFixedSize(client);
}

void DialogForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    centreonscreen(*this);
}

void DialogForm::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

namespace {

// Some window managers offer to minimise any window, a dialog's hints notwithstanding. A modal
// dialog out of sight leaves the windows it blocks with nothing the user can reach: it comes
// straight back.
class StaysInSight : public QObject {
public:
    explicit StaysInSight(QWidget& dialog) : QObject(&dialog) { dialog.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* w = static_cast<QWidget*>(watched);
        if (e->type() == QEvent::WindowStateChange && w->isModal() && w->isMinimized())
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        return false;
    }
};

class EnterPresses : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        static_cast<QAbstractButton*>(watched)->click();
        return true;
    }
};

}  // namespace

void enterpressesfocusedbutton(QWidget& window) {
    auto* presses = new EnterPresses(&window);
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        const auto* push = qobject_cast<QPushButton*>(b);
        if ((push && !push->autoDefault() && !push->isDefault()) || qobject_cast<QToolButton*>(b))
            b->installEventFilter(presses);
    }
}

void dialogframe(QWidget& dialog) {
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    new StaysInSight(dialog);
}

QPushButton* glyphbutton(QWidget* parent, const char* name, const QString& caption, Glyph glyph) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // The desktop's icon where its theme has one, else the program's own picture.
    const bool ok = glyph == Glyph::ok;
    b->setIcon(QIcon::fromTheme(ok ? "dialog-ok" : "dialog-cancel", picture(ok ? "ok" : "abort")));
    return b;
}

QFont windowfont(const QString& family, int pixels, bool bold) {
    QFont f(family == "System" || family == "MS Sans Serif"
                ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()
                : installedfamily(family));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void moveframe(QWidget& window, QPoint topleft) {
    if (!canplacewindows()) return;
    window.move(topleft);
    // A window being shown has its native window already, and a move places its client area
    // there. Given to the native window as the frame's place, the window manager is told so; at
    // the window's present size, or the showing would give the native window the window's
    // geometry again, as the client area's.
    if (QWindow* native = window.windowHandle()) {
        native->resize(window.size());
        native->setFramePosition(topleft);
    }
}

namespace {

// The frame round `window`, or before the window manager has framed it, the frame it draws round
// the program's windows that it has framed.
QRect framegeometry(QWidget& window) {
    if (const QMargins own = framemargins(window); !own.isNull())
        return window.geometry().marginsAdded(own);
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window || !other->isVisible()) continue;
        if (const QMargins drawn = framemargins(*other); !drawn.isNull())
            return window.geometry().marginsAdded(drawn);
    }
    // None yet (the first box of a start): the window manager is asked.
    return window.geometry().marginsAdded(FrameQuestion().answer(&window).value_or(QMargins()));
}

// The free area of the screen a window is on (the primary one before it is shown).
QRect desktopof(const QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

}  // namespace

void centreonscreen(QWidget& window) {
    centreover(window, desktopof(window));
}

void centreover(QWidget& window, const QRect& area) {
    if (!canplacewindows()) return;  // the compositor centres a dialog on its window
    const QRect desk = desktopof(window);
    QRect frame = framegeometry(window);
    frame.moveCenter(area.center());
    frame.moveLeft(std::max(desk.left(), std::min(frame.left(), desk.right() + 1 - frame.width())));
    frame.moveTop(std::max(desk.top(), std::min(frame.top(), desk.bottom() + 1 - frame.height())));
    moveframe(window, frame.topLeft());
}

void centreoverparent(QWidget& dialog) {
    const QWidget* under = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    if (under && under->isVisible())
        centreover(dialog, outerframe(*under));
    else
        centreonscreen(dialog);
}

}  // namespace platform
