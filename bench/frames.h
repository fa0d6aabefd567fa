// Frames a window paints: whether it has painted, and how long an event takes to its last
// picture on the screen.
#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace bench {

// Counts the paint events of one top-level window and its widgets.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* window);
    ~PaintWatch() override;
    int paints() const { return paints_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* window_;
    int paints_ = 0;
};

// Shows the window and returns once its first picture is painted.
void showandpaint(QWidget* window);

// Runs events until nothing has been painted in `window` for a while.
void letsettle(QWidget* window);

// The milliseconds from `cause` to the end of the last picture the window paints for it: what
// it sets off is run until the window has been quiet for a while, and every paint until then
// counts, a second one that comes later too. Ends the program when nothing was painted.
double tolastframe(QWidget* window, const std::function<void()>& cause);

}  // namespace bench
