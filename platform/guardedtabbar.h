// A tab bar that asks before its selected tab changes: a click on another tab, the arrow keys
// and the program's own requests all go through `allowchange`, and a refused change never
// shows. A click on the selected tab asks nothing and does nothing.
#pragma once

#include <QTabBar>
#include <functional>

namespace platform {

class GuardedTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit GuardedTabBar(QWidget* parent = nullptr);

    // Asked with the tab about to be selected; false refuses the change.
    std::function<bool(int newtab)> allowchange;

    // A change the program makes: asks as a click does, and selects newtab when allowed.
    bool requestchange(int newtab);

    // Every tab takes an equal share of the bar's width, so that all of them are always seen. A
    // tab whose text is never elided gives up the style's padding before any of its text, so
    // that a text that fits is drawn whole.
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

private:
    QStyle* equalstyle_ = nullptr;  // made when equal tabs are first asked for
    bool equal_ = false;
    bool wrap_ = false;
    mutable int equalheight_ = -1;  // the height of equal tabs, once measured
};

}  // namespace platform
