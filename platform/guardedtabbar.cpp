#include "platform/guardedtabbar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace platform {

GuardedTabBar::GuardedTabBar(QWidget* parent) : QTabBar(parent) {
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setMovable(false);
    setExpanding(false);
}

bool GuardedTabBar::requestchange(int newtab) {
    if (newtab < 0 || newtab >= count() || newtab == currentIndex()) return false;
    if (allowchange && !allowchange(newtab)) return false;
    setCurrentIndex(newtab);
    return true;
}

void GuardedTabBar::setequaltabs(bool equal) {
    equal_ = equal;
    updateGeometry();
    update();
}

void GuardedTabBar::setwrappingkeys(bool wrap) {
    wrap_ = wrap;
}

// QTabBar would select the tab on the press, before anyone could refuse it.
void GuardedTabBar::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    if (focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
    requestchange(tabAt(e->position().toPoint()));
    e->accept();
}

void GuardedTabBar::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
}
void GuardedTabBar::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
}

void GuardedTabBar::keyPressEvent(QKeyEvent* e) {
    int step = 0;
    switch (e->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            step = -1;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            step = 1;
            break;
        default:
            QWidget::keyPressEvent(e);
            return;
    }
    const int n = count();
    int next = currentIndex() + step;
    if (wrap_) next = (next + n) % n;
    requestchange(next);
    e->accept();
}

void GuardedTabBar::wheelEvent(QWheelEvent* e) {
    e->ignore();
}

QSize GuardedTabBar::tabSizeHint(int index) const {
    QSize hint = QTabBar::tabSizeHint(index);
    if (!equal_ || count() == 0) return hint;
    // The remainder of the division goes to the first tabs, one pixel each.
    const int share = width() / count(), rest = width() % count();
    hint.setWidth(share + (index < rest ? 1 : 0));
    return hint;
}

QSize GuardedTabBar::minimumTabSizeHint(int index) const {
    return equal_ ? tabSizeHint(index) : QTabBar::minimumTabSizeHint(index);
}

}  // namespace platform
