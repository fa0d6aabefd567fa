#include "platform/menunavigation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>

namespace platform {
namespace {

// Sees every press first, wherever in the window it lands; owned by the bar.
class ClickWatch : public QObject {
public:
    explicit ClickWatch(QMenuBar& bar) : QObject(&bar), bar_(bar) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonPress || !bar_.hasFocus()) return false;
        const auto* pressed = qobject_cast<QWidget*>(watched);
        if (!pressed || pressed->window() != bar_.window() || pressed == &bar_ ||
            bar_.isAncestorOf(pressed))
            return false;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&bar_, &escape);
        return false;  // the click goes on to where it was made
    }

private:
    QMenuBar& bar_;
};

}  // namespace

void endmenunavigationonclick(QMenuBar& bar) {
    qApp->installEventFilter(new ClickWatch(bar));
}

}  // namespace platform
