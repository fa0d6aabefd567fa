/*
 * Builds the modal warning and error boxes and routes F1 to a help handler. Both kinds of box are
 * described by a ShownBox, which goes either to showbox() for the user or, while a ScriptedAnswers
 * exists, to its queue of answers. Both ways take their buttons and Enter answer from buttonset(),
 * so a scripted box answers as a real one would. The handler, the title and the scripted instance
 * are shared by the whole process.
 */
#include "platform/warningbox.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QShortcut>
#include <QtGlobal>
#include <utility>

#include "platform/dialogform.h"

namespace platform {

namespace {

// Made on first use, so it can be set or read at any point of start-up; it is empty until then.
std::function<void(int)>& helphandler() {
    static std::function<void(int)> handler;
    return handler;
}

// The instance that answers in place of the user, or null when boxes are really shown. It is not
// owned here.
ScriptedAnswers* scripted = nullptr;

QString& applicationtitle() {
    static QString title;
    return title;
}

// Besides the buttons, the ones that the Enter and Escape keys stand for; both must be among
// `buttons`.
struct ButtonSet {
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton enter;
    QMessageBox::StandardButton escape;
};

ButtonSet buttonset(Buttons buttons) {
    switch (buttons) {
        case Buttons::ok:
            return {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
        case Buttons::okabort:
            return {QMessageBox::Ok | QMessageBox::Abort, QMessageBox::Ok, QMessageBox::Ok};
        case Buttons::yesno:
            return {QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::No};
    }
    Q_UNREACHABLE();
}

// Read in both directions, by buttonfor() and answerfor(). A button added to buttonset() needs its
// pair here, or the lookup runs into Q_UNREACHABLE.
constexpr std::pair<Answer, QMessageBox::StandardButton> kanswerbuttons[] = {
    {Answer::ok, QMessageBox::Ok},
    {Answer::abort, QMessageBox::Abort},
    {Answer::yes, QMessageBox::Yes},
    {Answer::no, QMessageBox::No},
};

QMessageBox::StandardButton buttonfor(Answer answer) {
    for (const auto& [a, b] : kanswerbuttons) {
        if (a == answer) return b;
    }
    Q_UNREACHABLE();
}

Answer answerfor(QMessageBox::StandardButton button) {
    for (const auto& [a, b] : kanswerbuttons) {
        if (b == button) return a;
    }
    Q_UNREACHABLE();
}

// The focused button ignores F1, so the key press comes on to the box.
class HelpBox : public QMessageBox {
public:
    HelpBox(QWidget* parent, int topic) : QMessageBox(parent), topic_(topic) {}

protected:
    // In the middle of the window it belongs to, or of the screen, once it has sized itself:
    // the toolkit's own placement guesses at the frame and leaves boxes well above the middle.
    void showEvent(QShowEvent* e) override {
        QMessageBox::showEvent(e);
        centreoverparent(*this);
    }

    void keyPressEvent(QKeyEvent* e) override {
        // Only F1 without modifiers is taken. It is swallowed even when the box has no topic;
        // other keys keep their usual effect, Enter and Escape among them.
        if (e->key() != Qt::Key_F1 || e->modifiers() != Qt::NoModifier) {
            QMessageBox::keyPressEvent(e);
            return;
        }
        if (topic_ != 0) showhelp(topic_);
    }

private:
    int topic_;
};

Answer showbox(QWidget* parent, const ShownBox& shown) {
    const ButtonSet set = buttonset(shown.buttons);
    HelpBox box(parent, shown.helptopic);
    box.setIcon(shown.error ? QMessageBox::Critical : QMessageBox::Warning);
    box.setWindowTitle(shown.caption);
    // The texts quote paths and card lines, which must never be taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(shown.text);
    box.setAccessibleDescription(shown.text);  // read with the box, not only with its label
    // The buttons must exist before the default and escape buttons are chosen, since those calls
    // look them up in the box.
    box.setStandardButtons(set.buttons);
    // Named rather than left to the style's button order.
    box.setDefaultButton(set.enter);
    box.setEscapeButton(set.escape);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // A box closed without any button clicked gives the Escape answer.
    return answerfor(clicked ? box.standardButton(clicked) : set.escape);
}

}  // namespace

Answer warningbox(QWidget* parent, const QString& text, Buttons buttons, int helptopic) {
    const ShownBox box{QStringLiteral("Warning"), text, buttons, helptopic, false};
    if (scripted) return scripted->answer(box);
    return showbox(parent, box);
}

void setapplicationtitle(const QString& title) {
    applicationtitle() = title;
}

void errorbox(QWidget* parent, const QString& text) {
    const ShownBox box{applicationtitle(), text, Buttons::ok, 0, true};
    if (scripted) {
        // Called only to record the box; an error box has one possible answer, so the result is
        // dropped.
        scripted->answer(box);
        return;
    }
    showbox(parent, box);
}

void sethelphandler(std::function<void(int topic)> handler) {
    helphandler() = std::move(handler);
}

void showhelp(int topic) {
    // A copy, in case the handler replaces itself.
    const std::function<void(int)> handler = helphandler();
    if (handler) handler(topic);
}

void helpkey(QWidget* window, int topic) {
    // The shortcut is a child of the window and goes with it. The handler is looked up at each
    // press, so it may be set or replaced after this call.
    QObject::connect(new QShortcut(QKeySequence::HelpContents, window), &QShortcut::activated,
                     window, [topic] { showhelp(topic); });
}

ScriptedAnswers::ScriptedAnswers() {
    if (scripted) qFatal("ScriptedAnswers: another instance is already answering the boxes");
    scripted = this;
}

ScriptedAnswers::~ScriptedAnswers() {
    scripted = nullptr;
}

void ScriptedAnswers::push(Answer a) {
    queue_.push_back(a);
}

void ScriptedAnswers::clear() {
    queue_.clear();
    shown_.clear();
}

// The box is recorded before it is answered. With only `no` queued, an error box gets ok and
// leaves the queue alone; a Yes/No box after it takes `no`, and a further one gets its Enter
// answer, yes.
Answer ScriptedAnswers::answer(const ShownBox& box) {
    shown_.push_back(box);
    const ButtonSet set = buttonset(box.buttons);
    if (box.error || queue_.empty()) return answerfor(set.enter);
    const Answer a = queue_.front();
    queue_.pop_front();
    if (!set.buttons.testFlag(buttonfor(a))) {
        qFatal("ScriptedAnswers: the box \"%s\" has no button for the queued answer",
               qPrintable(box.text));
    }
    return a;
}

}  // namespace platform
