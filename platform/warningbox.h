// The program's message boxes. Every problem is reported in a modal box with a help topic that
// F1 opens; tests script the answers instead of showing the boxes.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <vector>

class QWidget;

namespace platform {

enum class Buttons { ok, okabort, yesno };
enum class Answer { ok, abort, yes, no };

// A "Warning" box with the warning icon. Enter answers OK where there is an OK button, else Yes;
// Escape answers No in the Yes/No box and OK in the other two. helptopic 0 means none.
Answer warningbox(QWidget* parent, const QString& text, Buttons buttons, int helptopic);

// The standard display of errors the platform raises ("Unable to write to <path>"): caption
// the application's title, critical icon, OK only, no help topic.
void errorbox(QWidget* parent, const QString& text);

// The application's title, the caption of error boxes. It is not the application's display name,
// which the desktop would add to the caption of every box.
void setapplicationtitle(const QString& title);

// F1 inside a box calls this with the box's topic (never for topic 0). Until one is set, F1 does
// nothing; an empty function unsets it.
void sethelphandler(std::function<void(int topic)> handler);

// Opens a help topic through the same handler: F1 in the program's other windows.
void showhelp(int topic);

// F1 anywhere in `window` opens `topic`.
void helpkey(QWidget* window, int topic);

// The topics of the windows that the program's own topic numbers leave without one.
inline constexpr int importtopic = 21;
inline constexpr int returnaddresstopic = 22;
inline constexpr int contactstopic = 23;
inline constexpr int synctopic = 24;

// What a box showed.
struct ShownBox {
    QString caption;
    QString text;
    Buttons buttons;
    int helptopic;
    bool error;  // an errorbox rather than a warningbox
};

// While an instance exists, no box is shown: each one is recorded and answered with the next
// queued answer, or with its Enter answer when the queue is empty. Error boxes have nothing to
// answer and take no queued answer. An answer the box has no button for is a fault in the test
// and aborts it.
class ScriptedAnswers {
public:
    ScriptedAnswers();  // one at a time: a second while one exists aborts
    ~ScriptedAnswers();
    ScriptedAnswers(const ScriptedAnswers&) = delete;
    ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;

    void push(Answer a);
    const std::vector<ShownBox>& shown() const { return shown_; }  // in the order shown
    void clear();  // forgets the boxes shown and the answers still queued

private:
    friend Answer warningbox(QWidget*, const QString&, Buttons, int);
    friend void errorbox(QWidget*, const QString&);
    Answer answer(const ShownBox& box);

    std::deque<Answer> queue_;
    std::vector<ShownBox> shown_;
};

}  // namespace platform
