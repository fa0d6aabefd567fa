// The card window's saves of the deck: a failure told, at once when the user asked for the save
// and on coming back when a switch to another program started it; the window marked while the
// deck is not saved; and the end of the program by a signal or the desktop session.
#include <QApplication>
#include <QSessionManager>
#include <QTimer>
#include <cstdio>

#include "platform/cardeditor.h"
#include "platform/warningbox.h"
#include "windows/Main.h"

namespace {

using platform::Answer;
using platform::Buttons;
using platform::warningbox;

const QString title = "Vellumar v 2.0";

QString failuretext(const deck::SaveReport& report) {
    return QString(
               "The cards could not be saved to %1: %2.\n\nThey are kept here and will be saved "
               "again at the next change, when you switch to another program and when you "
               "close Vellumar.")
        .arg(QString::fromStdString(report.file), QString::fromStdString(report.reason));
}

}  // namespace

bool TForm1::savedeck(Saving why) {
    const deck::SaveReport report = deck::savecards(table);
    if (report.ok) {
        savesucceeded();
        return true;
    }
    savefailed(report);
    const QString text = failuretext(report);
    if (why == Saving::asked) {
        savefailure_ = text;
        warningbox(this, text, Buttons::ok, 0);
    } else if (text != savefailure_) {
        // The user has just gone to another program, perhaps to make room: a box now would pull
        // them back. They hear of it when they return, once.
        untoldfailure_ = text;
    }
    return false;
}

// At close the cards are still in memory only if the save fails: the user decides.
bool TForm1::saveatclose() {
    const deck::SaveReport report = deck::savecards(table);
    if (report.ok) {
        savesucceeded();
        return true;
    }
    savefailed(report);
    const Answer a = warningbox(
        this,
        QString(
            "The cards could not be saved to %1: %2.\n\nOK keeps Vellumar open with your cards, "
            "so that you can make room and close it again. Abort closes it and loses the "
            "changes since the last save.")
            .arg(QString::fromStdString(report.file), QString::fromStdString(report.reason)),
        Buttons::okabort, 0);
    return a == Answer::abort;
}

void TForm1::savefailed(const deck::SaveReport&) {
    setWindowTitle(title + " (cards not saved)");
}

void TForm1::savesucceeded() {
    savefailure_.clear();
    untoldfailure_.clear();
    setWindowTitle(title);
}

// The user is back from another program: a save that failed meanwhile is told now.
void TForm1::cameback() {
    if (untoldfailure_.isEmpty()) return;
    savefailure_ = std::exchange(untoldfailure_, QString());
    // Not from inside the activation itself.
    QTimer::singleShot(0, this, [this, text = savefailure_] {
        if (savefailure_ == text) warningbox(this, text, Buttons::ok, 0);
    });
}

// Everything typed goes into the deck and the deck to disk, without a question that nobody may
// be there to answer: an empty card keeps its stored text, an empty new card is dropped. False
// when the save failed and the user, asked, keeps Vellumar open.
bool TForm1::saveforending(bool mayask) {
    if (QApplication::activeModalWidget()) {
        // A box waits for an answer in the middle of a command: the table is whole, the editor
        // is the command's. Save what the table holds.
        if (table.deckchanged && deck::savecards(table).ok) savesucceeded();
        return false;
    }
    if (table.curcard == 0) {
        if (Memo1->isempty())
            Abort1Click();
        else
            completeentry();
    } else if (!Memo1->isempty()) {
        commitedit();
    }
    if (!table.deckchanged) return true;
    if (mayask) return saveatclose();
    const deck::SaveReport report = deck::savecards(table);
    if (report.ok) {
        savesucceeded();
        return true;
    }
    savefailed(report);
    std::fprintf(stderr, "vellumar: the cards could not be saved to %s: %s\n", report.file.c_str(),
                 report.reason.c_str());
    return true;
}

void TForm1::endsession() {
    if (released_) {
        QCoreApplication::quit();
        return;
    }
    if (!saveforending(true)) {
        if (!QApplication::activeModalWidget()) return;  // the user keeps Vellumar open
        // Ending waits for the box to be answered and the command to finish.
        if (!endwaiting_) {
            endwaiting_ = true;
            auto* wait = new QTimer(this);
            connect(wait, &QTimer::timeout, this, [this, wait] {
                if (QApplication::activeModalWidget()) return;
                wait->deleteLater();
                endwaiting_ = false;
                endsession();
            });
            wait->start(100);
        }
        return;
    }
    ending_ = true;
    close();
    QCoreApplication::quit();
}

// The desktop session is ending: save as a close would. The session may still be cancelled, so
// the window stays; when the session then ends the program, the close has nothing left to do.
void TForm1::commitdata(QSessionManager& manager) {
    if (released_) return;
    if (!saveforending(manager.allowsInteraction())) manager.cancel();
}
