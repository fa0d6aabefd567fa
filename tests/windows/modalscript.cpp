#include "tests/windows/modalscript.h"

#include <QApplication>
#include <QEvent>

ModalScript::ModalScript(int timeoutms) {
    qApp->installEventFilter(this);
    watchdog_.setSingleShot(true);
    connect(&watchdog_, &QTimer::timeout, this, &ModalScript::timedout);
    watchdog_.start(timeoutms);
}

ModalScript::~ModalScript() {
    qApp->removeEventFilter(this);
}

bool ModalScript::eventFilter(QObject* watched, QEvent* e) {
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (e->type() == QEvent::Show && dialog && dialog->isWindow()) {
        // Shown from inside exec(): the step runs from the dialog's own event loop.
        QTimer::singleShot(0, this, [this, d = QPointer<QDialog>(dialog)] { run(d); });
    }
    return QObject::eventFilter(watched, e);
}

void ModalScript::run(QPointer<QDialog> dialog) {
    if (!dialog || !dialog->isVisible()) return;
    const QString name = dialog->objectName();
    if (QApplication::activeModalWidget() != dialog) {
        failures_ << name + " is shown but not modal";
        dialog->reject();
        return;
    }
    if (steps_.empty() || steps_.front().first != name) {
        failures_ << name + " shown, expected " +
                         (steps_.empty() ? QString("nothing") : steps_.front().first);
        dialog->reject();
        return;
    }
    const Step step = std::move(steps_.front().second);
    steps_.pop_front();
    step(*dialog);
}

void ModalScript::timedout() {
    failures_ << "timed out";
    steps_.clear();
    QWidget* last = nullptr;
    for (QWidget* w; (w = QApplication::activeModalWidget()) && w != last; last = w) {
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            w->close();
    }
}
