// Form activation as the program's windows expect it: a form is activated when it first gets the
// keyboard focus, or is first on the screen if that comes first (a Wayland compositor may give a
// new window no focus at all until the user clicks it), and again each time the focus comes back
// to it from another of the program's own forms that is not modal. Popup menus (the menu bar's,
// context menus), combo-box lists and tooltips are no forms: the focus passing through them changes
// nothing. Neither does a modal window or message box closing over the form, nor a return from
// another program.
#pragma once

#include <QObject>

class QWidget;
class QWindow;

namespace platform {

// A window the user works in: a top-level window, dialog or tool window, not a popup or tooltip.
bool isformwindow(const QWindow* window);

class FormActivation : public QObject {
    Q_OBJECT

public:
    explicit FormActivation(QWidget* form);

signals:
    void activated();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void focuswindowchanged(QWindow* now);
    void firstactivation();

    QWidget* form_;
    bool seen_ = false;      // the form has had the focus once
    bool fromform_ = false;  // the last form with the focus was another one, and not modal
};

}  // namespace platform
