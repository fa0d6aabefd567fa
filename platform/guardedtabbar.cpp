#include "platform/guardedtabbar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionTab>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>

namespace platform {

namespace {

// What a tab's frame takes of its width beside its text.
constexpr int tabframe = 4;

// Tabs give up their padding to their texts: the style pads a text by the same amount in a tab
// of any width, and clips the text to what the padding leaves.
class EqualTabsStyle : public QProxyStyle {
public:
    explicit EqualTabsStyle(QStyle* base) : QProxyStyle(base) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        const int padding = QProxyStyle::pixelMetric(metric, option, widget);
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (metric != PM_TabBarTabHSpace || !tab) return padding;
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
    // A tab the program selects comes into sight, as a tab clicked is.
    connect(this, &QTabBar::currentChanged, this, [this] { fitrun(); });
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
    fitrun();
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
    // The tabs not shown take no room; the arrows take theirs at the end.
    const bool all = !partial_;
    if (!all && (index < first_ || index >= first_ + shown_)) return QSize(0, equalheight_);
    const int room = all ? width() : std::max(0, earlier_->x());
    const int tabs = all ? count() : shown_;
    const int place = all ? index : index - first_;
    // The remainder of the division goes to the first tabs, one pixel each.
    const int share = room / tabs, rest = room % tabs;
    return QSize(share + (place < rest ? 1 : 0), equalheight_);
}

// The width below which a tab would cut its text, measured once for the tabs and the font.
int GuardedTabBar::narrowesttab() const {
    if (narrowest_ < 0) {
        int widest = 0;
        for (int i = 0; i < count(); ++i)
            widest = std::max(widest, fontMetrics().horizontalAdvance(tabText(i)));
        narrowest_ = widest + tabframe;
    }
    return narrowest_;
}

// As many whole tabs as fit, the current one among them; all of them when they fit. Worked
// out once the bar is shown, not for each tab as it is built.
void GuardedTabBar::fitrun() {
    if (!keepswhole() || count() == 0 || !isVisible()) return;
    if (!earlier_) {
        auto arrow = [this](Qt::ArrowType direction, const char* name) {
            auto* b = new QToolButton(this);
            b->setObjectName(name);
            b->setArrowType(direction);
            b->setAutoRepeat(true);
            b->setFocusPolicy(Qt::NoFocus);
            b->hide();
            return b;
        };
        earlier_ = arrow(Qt::LeftArrow, "EarlierTabs");
        later_ = arrow(Qt::RightArrow, "LaterTabs");
        connect(earlier_, &QToolButton::clicked, this, [this] { showrun(first_ - shown_); });
        connect(later_, &QToolButton::clicked, this, [this] { showrun(first_ + shown_); });
    }
    const int narrowest = narrowesttab();
    if (width() >= count() * narrowest) {
        earlier_->hide();
        later_->hide();
        if (partial_) {
            partial_ = false;
            layoutagain();
        }
        return;
    }
    const int arrow = style()->pixelMetric(QStyle::PM_TabBarScrollButtonWidth, nullptr, this);
    later_->setGeometry(width() - arrow, 0, arrow, height());
    earlier_->setGeometry(width() - 2 * arrow, 0, arrow, height());
    earlier_->show();
    later_->show();
    partial_ = true;
    shown_ = std::max(1, (width() - 2 * arrow) / narrowest);
    int first = first_;
    if (currentIndex() >= 0 && currentIndex() < first) first = currentIndex();
    if (currentIndex() >= first + shown_) first = currentIndex() - shown_ + 1;
    first_ = -1;  // laid out again in any case
    showrun(first);
}

void GuardedTabBar::showrun(int first) {
    first = std::clamp(first, 0, std::max(0, count() - shown_));
    earlier_->setEnabled(first > 0);
    later_->setEnabled(first + shown_ < count());
    if (first == first_) return;
    first_ = first;
    layoutagain();
}

// The tabs are laid out by their size hints when the bar is resized.
void GuardedTabBar::layoutagain() {
    QResizeEvent same(size(), size());
    QTabBar::resizeEvent(&same);
    update();
}

void GuardedTabBar::resizeEvent(QResizeEvent* e) {
    QTabBar::resizeEvent(e);
    fitrun();
}

void GuardedTabBar::showEvent(QShowEvent* e) {
    QTabBar::showEvent(e);
    fitrun();
}

QSize GuardedTabBar::minimumTabSizeHint(int index) const {
    return equal_ ? tabSizeHint(index) : QTabBar::minimumTabSizeHint(index);
}

void GuardedTabBar::tabInserted(int index) {
    equalheight_ = narrowest_ = -1;
    QTabBar::tabInserted(index);
    fitrun();
}

void GuardedTabBar::tabRemoved(int index) {
    equalheight_ = narrowest_ = -1;
    QTabBar::tabRemoved(index);
    fitrun();
}

void GuardedTabBar::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        equalheight_ = narrowest_ = -1;
    QTabBar::changeEvent(e);
    if (e->type() == QEvent::FontChange) fitrun();
}

}  // namespace platform
