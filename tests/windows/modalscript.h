// Drives the program's own modal windows as the user would: each time one of them is shown,
// the next step of the script runs on it once its event loop runs. A window shown with no step
// left for it, or of another name than the step expects, is recorded and closed, and so is
// every modal window still open when the script has run too long, so that a test never hangs.
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <utility>

class ModalScript : public QObject {
    Q_OBJECT

public:
    using Step = std::function<void(QDialog&)>;

    explicit ModalScript(int timeoutms = 30000);
    ~ModalScript() override;

    // The next window to be shown is the one named `window`; `step` then acts on it.
    template <class Window>
    void then(const char* window, std::function<void(Window&)> step) {
        steps_.emplace_back(window, [step](QDialog& d) { step(static_cast<Window&>(d)); });
    }

    bool done() const { return steps_.empty(); }
    const QStringList& failures() const { return failures_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void run(QPointer<QDialog> dialog);
    void timedout();

    std::deque<std::pair<QString, Step>> steps_;
    QStringList failures_;
    QTimer watchdog_;
};
