#include "platform/guardedtabbar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionTab>
#include <QWheelEvent>
#include <algorithm>

namespace platform {

namespace {

// The style pads a tab's text by the same amount in a tab of any width, and clips the text to
// what the padding leaves: in a narrow tab a letter that fits would be cut to a sliver. Tabs
// whose texts are never elided give the padding up to their text; elided ones keep it.
class EqualTabsStyle : public QProxyStyle {
public:
    explicit EqualTabsStyle(QStyle* base) : QProxyStyle(base) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        const int padding = QProxyStyle::pixelMetric(metric, option, widget);
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        const auto* bar = qobject_cast<const QTabBar*>(widget);
        if (metric != PM_TabBarTabHSpace || !tab || !bar || bar->elideMode() != Qt::ElideNone)
            return padding;
        const int spare = tab->rect.width() - tab->fontMetrics.horizontalAdvance(tab->text);
        return std::clamp(spare, 0, padding);
    }
};

}  // namespace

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
    equalheight_ = -1;
    if (equal && !equalstyle_) {
        equalstyle_ = new EqualTabsStyle(QStyleFactory::create(QApplication::style()->name()));
        equalstyle_->setParent(this);
        setStyle(equalstyle_);
    }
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

// Equal tabs all have the height the bar's font and style give the first one. It is measured
// once, not for every tab each time the bar is laid out: each tab added lays it out again, and
// measuring the texts was most of the cost of building the letter strip.
QSize GuardedTabBar::tabSizeHint(int index) const {
    if (!equal_ || count() == 0) return QTabBar::tabSizeHint(index);
    if (equalheight_ < 0) equalheight_ = QTabBar::tabSizeHint(0).height();
    // The remainder of the division goes to the first tabs, one pixel each.
    const int share = width() / count(), rest = width() % count();
    return QSize(share + (index < rest ? 1 : 0), equalheight_);
}

QSize GuardedTabBar::minimumTabSizeHint(int index) const {
    return equal_ ? tabSizeHint(index) : QTabBar::minimumTabSizeHint(index);
}

void GuardedTabBar::tabInserted(int index) {
    equalheight_ = -1;
    QTabBar::tabInserted(index);
}

void GuardedTabBar::tabRemoved(int index) {
    equalheight_ = -1;
    QTabBar::tabRemoved(index);
}

void GuardedTabBar::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) equalheight_ = -1;
    QTabBar::changeEvent(e);
}

}  // namespace platform
