/*
 * Draws a tab bar with an empty page frame below it. The tab bar is a real child widget; the page
 * is only painted, within the rectangle that pagerect() works out from the bar's height.
 */
#include "windows/cardnotebook.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>

#include "platform/guardedtabbar.h"

CardNotebook::CardNotebook(int pages, QWidget* parent)
    : QWidget(parent), tabs_(new platform::GuardedTabBar(this)) {
    tabs_->setObjectName("NotebookTabs");
    // The frame painted below already draws the edge under the tabs.
    tabs_->setDrawBase(false);
    tabs_->setequaltabs(true);
    tabs_->setwrappingkeys(true);
    // An index line longer than its tab loses its end, not the card number it begins with.
    tabs_->setElideMode(Qt::ElideRight);
    tabs_->setFocusPolicy(Qt::StrongFocus);
    for (int i = 0; i < pages; ++i) tabs_->addTab(QString());
}

// In a widget 300 high with tabs 24 high, the page starts at 24 and is 276 high.
QRect CardNotebook::pagerect() const {
    return QRect(0, tabs_->height(), width(), height() - tabs_->height());
}

// No layout manages the tab bar, so it gets its full width here.
void CardNotebook::resizeEvent(QResizeEvent*) {
    tabs_->setGeometry(0, 0, width(), tabs_->sizeHint().height());
}

void CardNotebook::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = pagerect();
    frame.shape = QTabBar::RoundedNorth;
    frame.tabBarSize = tabs_->size();
    frame.tabBarRect = tabs_->geometry();
    frame.selectedTabRect = tabs_->tabRect(tabs_->currentIndex());
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}
