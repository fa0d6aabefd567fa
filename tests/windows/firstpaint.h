// The card window's place and size when the first of its widgets is painted: what the first
// picture of it on the screen shows; and, when given, a look at anything else it shows.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QRect>
#include <QWidget>
#include <functional>
#include <utility>

class FirstPaint : public QObject {
public:
    explicit FirstPaint(std::function<void()> look = {}) : look_(std::move(look)) {
        qApp->installEventFilter(this);
    }
    ~FirstPaint() override { qApp->removeEventFilter(this); }

    bool painted = false;
    QRect geometry;  // the client area, on the screen
    QRect frame;     // with the frame round it

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint && !painted) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window()->objectName() == "Form1") {
                painted = true;
                geometry = widget->window()->geometry();
                frame = widget->window()->frameGeometry();
                if (look_) look_();
            }
        }
        return false;
    }

private:
    std::function<void()> look_;
};
