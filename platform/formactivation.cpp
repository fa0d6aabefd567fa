#include "platform/formactivation.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace platform {

bool isformwindow(const QWindow* window) {
    switch (window->type()) {
        case Qt::Window:
        case Qt::Dialog:
        case Qt::Tool:
            return true;
        default:
            return false;
    }
}

FormActivation::FormActivation(QWidget* form) : QObject(form), form_(form) {
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            &FormActivation::focuswindowchanged);
}

void FormActivation::focuswindowchanged(QWindow* now) {
    // Another program, a popup or a tooltip: the form that had the focus before still counts as
    // the last one.
    if (!now || !isformwindow(now)) return;
    if (now != form_->windowHandle()) {
        // Judged now: the window may be gone by the time the focus comes back.
        fromform_ = now->modality() == Qt::NonModal;
        return;
    }
    const bool activation = !seen_ || fromform_;
    seen_ = true;
    fromform_ = false;
    if (activation) emit activated();
}

}  // namespace platform
