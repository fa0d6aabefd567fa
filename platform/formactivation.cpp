#include "platform/formactivation.h"

#include <QEvent>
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
    form->installEventFilter(this);
}

// The form's native window exists once it is shown; it is on the screen once exposed.
bool FormActivation::eventFilter(QObject* watched, QEvent* e) {
    if (watched == form_ && e->type() == QEvent::Show && form_->windowHandle()) {
        form_->removeEventFilter(this);
        form_->windowHandle()->installEventFilter(this);
    } else if (watched == form_->windowHandle() && e->type() == QEvent::Expose &&
               form_->windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        // Activated after the exposure is through, as a focus change comes after it.
        QMetaObject::invokeMethod(this, &FormActivation::firstactivation, Qt::QueuedConnection);
    }
    return false;
}

void FormActivation::firstactivation() {
    if (seen_) return;
    seen_ = true;
    emit activated();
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
