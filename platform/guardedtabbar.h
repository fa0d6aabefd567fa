// A tab bar that asks before its selected tab changes: a click on another tab, the arrow keys
// and the program's own requests all go through `allowchange`, and a refused change never
// shows. A click on the selected tab asks nothing and does nothing.
#pragma once

#include <QTabBar>
#include <functional>

class QToolButton;

namespace platform {

class GuardedTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit GuardedTabBar(QWidget* parent = nullptr);

    // Asked with the tab about to be selected; false refuses the change.
    std::function<bool(int newtab)> allowchange;

    // A change the program makes: asks as a click does, and selects newtab when allowed.
    bool requestchange(int newtab);

    // Every tab takes an equal share of the bar's width, so that all of them are seen. Tabs
    // whose texts are never elided stay wide enough for their texts: when the bar is too
    // narrow for all of them, it shows as many whole tabs as fit, and two arrows at its end
    // bring on the tabs before or after them.
    void setequaltabs(bool equal);

    // Left and Up select the tab before, Right and Down the one after, wrapping round.
    void setwrappingkeys(bool wrap);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool keepswhole() const { return equal_ && elideMode() == Qt::ElideNone; }
    int narrowesttab() const;
    void fitrun();
    void showrun(int first);
    void layoutagain();

    bool equal_ = false;
    // When not all tabs fit (partial_), the tabs shown, from first_, and the arrows that move
    // them on.
    bool partial_ = false;
    int first_ = 0;
    int shown_ = 0;
    QToolButton* earlier_ = nullptr;
    QToolButton* later_ = nullptr;
    QStyle* equalstyle_ = nullptr;  // made when equal tabs are first asked for
    bool wrap_ = false;
    mutable int equalheight_ = -1;  // the height of equal tabs, once measured
    mutable int narrowest_ = -1;    // the narrowest a tab may be, once measured
};

}  // namespace platform
