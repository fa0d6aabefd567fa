// The card window's saves of the deck: a failure told, at once when the user asked for the save
// and on coming back when a switch to another program started it; the window marked while the
// deck is not saved; and the end of the program by a signal, the desktop session, or the loss of
// the display.
#include <unistd.h>

#include <QApplication>
#include <QSessionManager>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "deck/codepage.h"
#include "deck/keptcopies.h"
#include "platform/cardeditor.h"
#include "platform/warningbox.h"
#include "windows/Dialer.h"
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

// The deck goes where its path names it now: a directory removed and made again since the last
// save is locked first, and one that another Vellumar has open meanwhile is not written to.
deck::SaveReport TForm1::writedeck() {
    if (decklock_ && decklock_->renew() == deck::DeckLock::State::inuse)
        return {false, (std::filesystem::path(homedir) / deck::deckfilename).string(),
                "another Vellumar has the deck there open now"};
    return deck::savecards(table, homedir);
}

bool TForm1::savedeck(Saving why) {
    const deck::SaveReport report = writedeck();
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
    const deck::SaveReport report = writedeck();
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
        if (table.deckchanged && writedeck().ok) savesucceeded();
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
    const deck::SaveReport report = writedeck();
    if (report.ok) {
        savesucceeded();
        return true;
    }
    savefailed(report);
    std::fprintf(stderr, "vellumar: the cards could not be saved to %s: %s\n", report.file.c_str(),
                 report.reason.c_str());
    return true;
}

// Whatever is on the card shown goes into the table, without a question: a new card that holds
// text joins the deck and an empty one is dropped; an emptied card keeps what it held. Only the
// table changes, so that this works while the display is going away.
void TForm1::storeeditor() {
    if (table.curcard != 0) {
        if (!Memo1->isempty()) commitedit();
        return;
    }
    if (Memo1->isempty()) {
        table.curcard = table.iscard(table.oldcard) ? table.oldcard : 1;
        return;
    }
    table.cards[0] = deck::committedcard(Memo1->cardtext());
    table.insertcard();
    table.deckchanged = true;
}

// The program must end now and nobody is there to answer: what the user typed joins the deck, a
// modem off hook is hung up, and the deck is written, or, when it cannot be, kept as a copy no
// save touches; then the deck is let go. What happened is told on standard error. False when
// the cards could be kept nowhere.
bool TForm1::keepbeforeending() {
    if (released_) return true;
    storeeditor();
    if (dialer_) dialer_->hangupforending();
    bool kept = true;
    if (table.deckchanged) {
        const deck::SaveReport report = writedeck();
        if (!report.ok) {
            const deck::UnsavedCopy copy = deck::keepunsaved(table, homedir, deck::statefolder());
            if (copy.path.empty()) {
                kept = false;
                std::fprintf(stderr,
                             "vellumar: the cards could not be saved to %s: %s; nor kept beside "
                             "it or in the state folder (%s). They are lost.\n",
                             report.file.c_str(), report.reason.c_str(), copy.reason.c_str());
            } else {
                std::fprintf(stderr,
                             "vellumar: the cards could not be saved to %s: %s; they are kept in "
                             "%s\n",
                             report.file.c_str(), report.reason.c_str(), copy.path.c_str());
            }
        }
    }
    if (const QString failure = finishclose(); !failure.isEmpty())
        std::fprintf(stderr, "vellumar: %s\n", qPrintable(failure));
    return kept;
}

void TForm1::endbysignal() {
    const bool kept = keepbeforeending();
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        // A window of a command waits for an answer that will not come, and the command must not
        // go on after it with the deck let go: the program ends here, its work done.
        std::fflush(nullptr);
        _exit(kept ? 0 : 1);
    }
    ending_ = true;
    close();
    QCoreApplication::exit(kept ? 0 : 1);
}

void TForm1::endingnow() {
    if (released_) return;
    std::fprintf(stderr, "vellumar: the display is gone; Vellumar ends.\n");
    keepbeforeending();
}

void saveatprocessend() {
    std::atexit([] {
        if (Form1) Form1->endingnow();
    });
}

// The desktop session is ending: save as a close would. The session may still be cancelled, so
// the window stays; when the session then ends the program, the close has nothing left to do.
void TForm1::commitdata(QSessionManager& manager) {
    if (released_) return;
    if (!saveforending(manager.allowsInteraction())) manager.cancel();
}
