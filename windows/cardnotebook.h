// The card notebook: a row of four tabs over a page, the stand-in for a tabbed notebook whose
// pages are all empty. The card's frame, the letter strip and the panels lie over the page.
#pragma once

#include <QWidget>

namespace platform {
class GuardedTabBar;
}

class CardNotebook : public QWidget {
    Q_OBJECT

public:
    explicit CardNotebook(int pages, QWidget* parent = nullptr);

    platform::GuardedTabBar* tabs() const { return tabs_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QRect pagerect() const;
    platform::GuardedTabBar* tabs_;
};
