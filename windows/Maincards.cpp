// The cards in the card window: showing them, moving through the deck, entering and deleting
// cards, and committing the edits of the card shown.
#include "windows/Main.h"

#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "deck/cardring.h"
#include "deck/codepage.h"
#include "platform/cardeditor.h"
#include "platform/guardedtabbar.h"
#include "platform/warningbox.h"
#include "windows/cardnotebook.h"
#include "windows/decksync.h"

namespace {

using platform::Answer;
using platform::Buttons;
using platform::warningbox;

QString fromcard(std::string_view bytes) {
    return QString::fromStdU16String(deck::decode1252(bytes));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Display

QString TForm1::firstline(int k, bool whole) const {
    return fromcard(deck::firstline(table, k, whole));
}

void TForm1::setcountcaption(int numcards) {
    Label1->setText(QString("%1 cards").arg(numcards));
    readcount();
}

// The count panel and the card, as a screen reader reads them.
void TForm1::readcount() {
    Panel3->setAccessibleName(
        QString("%1, %2 %3").arg(Label1->text(), Label2->text(), Label3->text()));
    Memo1->setAccessibleName(table.curcard == 0 ? QString("New card")
                                                : QString("Card %1").arg(table.curcard));
}

void TForm1::showcard() {
    if (table.iscard(table.curcard))
        Memo1->setcardtext(table.card(table.curcard));
    else
        Memo1->clearcard();
    showplace();
}

// The notebook's tabs and the number, around curcard: the part of showcard that leaves the
// editor alone.
void TForm1::showplace() {
    const int p = pendingpage != -1 ? pendingpage : notebooktabs()->currentIndex();
    pendingpage = -1;
    for (int i = 0; i < 4; ++i) {
        QString caption;
        if (i < table.numcards) {
            const int b = deck::tabcard(table.curcard, i, p, table.numcards);
            caption = QString("%1-").arg(b) + firstline(b, false);
        }
        notebooktabs()->setTabText(i, caption);
        notebooktabs()->setAccessibleTabName(i, caption.isEmpty() ? "No card" : QString());
    }
    Label3->setText(QString::number(table.curcard));
    readcount();
}

void TForm1::litealpha() {
    if (const std::optional<int> tab = deck::initialtab(Memo1->cardtext())) lightletter(*tab);
}

// The letter strip on a tab, which selects no card.
void TForm1::lightletter(int tab) {
    alphaready = false;
    TabSet1->requestchange(tab);
    alphaready = true;
}

// ---------------------------------------------------------------------------------------------
// Navigation

void TForm1::navigate(deck::Move move) {
    if (table.curcard == 0) {
        newcarderror();
        return;
    }
    textchange();
    const std::optional<int> to = deck::movecard(table.curcard, table.numcards, move);
    if (!to) return;
    table.curcard = static_cast<std::int16_t>(*to);
    showcard();
    litealpha();
    Memo1->setFocus();
}

void TForm1::SpeedButton4Click() {
    navigate(deck::Move::back);
}
void TForm1::SpeedButton5Click() {
    navigate(deck::Move::forward);
}
void TForm1::SpeedButton2Click() {
    navigate(deck::Move::pageback);
}
void TForm1::SpeedButton3Click() {
    navigate(deck::Move::pageforward);
}

void TForm1::TabSet1Change(int newtab, bool& allowchange) {
    if (table.curcard == 0) {
        newcarderror();
        allowchange = false;
        return;
    }
    if (alphaready) {
        // The target is looked up after the edit is stored: an edit that moves its card would
        // otherwise shift the deck under the index found.
        textchange();
        table.curcard = static_cast<std::int16_t>(deck::lettertarget(table, newtab));
        showcard();
    }
    alphaready = true;
}

void TForm1::TabbedNotebook1Change(int newtab, bool& allowchange) {
    if (table.curcard == 0) {
        newcarderror();
        allowchange = false;
        return;
    }
    textchange();
    const int s = notebooktabs()->currentIndex();
    const int t = table.numcards > 0 ? deck::tabcard(table.curcard, newtab, s, table.numcards) : 1;
    if (newtab + 1 > table.numcards || t > table.numcards) {
        allowchange = false;
        return;
    }
    table.curcard = static_cast<std::int16_t>(t);
    pendingpage = newtab;
    showcard();
    litealpha();
    Memo1->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Entry and deletion

void TForm1::Add1Click() {
    if (table.numcards >= deck::maxcards) {
        warningbox(this, "The maximum number of records for this file has been reached.",
                   Buttons::ok, 16);
        return;
    }
    if (table.curcard == 0) {
        newcarderror();
        return;
    }
    // Typing on the card shown is stored before the editor is emptied for the new card.
    if (Memo1->modified()) textchange();
    disableforentry();
    table.oldcard = table.curcard;
    table.curcard = 0;
    Memo1->clearcard();
    Memo1->setFocus();
    Label1->setText("New card");
    readcount();
}

void TForm1::CompleteEntry1Click() {
    if (Memo1->isempty()) {
        const Answer a = warningbox(this, "There is no data in the card to add. Continue edit?",
                                    Buttons::okabort, 17);
        if (a == Answer::abort) {
            Abort1Click();
            enableafterentry();
        }
        return;
    }
    if (table.curcard != 0) {
        warningbox(this, "You are not currently entering a card.", Buttons::ok, 18);
        return;
    }
    completeentry();
    savedeck();
}

// The new card joins the deck, to be saved by the caller.
void TForm1::completeentry() {
    table.cards[0] = deck::committedcard(Memo1->cardtext());
    table.insertcard();
    showcard();
    litealpha();
    enableafterentry();
    table.deckchanged = true;
}

void TForm1::Abort1Click() {
    // Before any entry, or after deletions, oldcard may be no card: go to the first.
    table.curcard = table.iscard(table.oldcard) ? table.oldcard : 1;
    showcard();
    litealpha();
    setcountcaption(table.numcards);
    enableafterentry();
    Memo1->setFocus();
}

void TForm1::Delete1Click() {
    if (table.curcard == 0) {
        newcarderror();
        return;
    }
    if (table.numcards == 0) {
        warningbox(this,
                   "You either have no cards to delete or you are currently entering a card. If "
                   "you are entering a card that you do not want to enter select abort from the "
                   "Cards menu.",
                   Buttons::ok, 15);
    } else if (warningbox(
                   this,
                   "Are you sure you want to delete this card:\n" + Memo1->firstdisplayedline(),
                   Buttons::yesno, 15) == Answer::yes) {
        table.deckchanged = true;
        decksync().deleted(table.card(table.curcard));
        table.removecard(table.curcard);
        if (table.curcard > table.numcards) table.curcard = table.numcards;
        if (table.numcards > 0) {
            showcard();
            litealpha();
            Memo1->setFocus();
            setcountcaption(table.numcards);
            if (notebooktabs()->currentIndex() >= table.numcards)
                notebooktabs()->requestchange(table.numcards - 1);
        }
    }
    if (table.numcards == 0) {
        table.curcard = 1;
        showcard();
        Add1Click();
    }
}

// The controls that would leave the new card; Complete Entry, Abort, the Edit and Help menus,
// the editor and the tab strips stay as they are.
std::vector<QObject*> TForm1::entrycontrols() const {
    std::vector<QObject*> controls = {Main1->menuAction(),
                                      Add1,
                                      Delete1,
                                      Search1,
                                      FindNext1,
                                      List1,
                                      Print2->menuAction(),
                                      Dial1->menuAction(),
                                      ImportMSCardFile1,
                                      ImportContacts1,
                                      ExportCards1,
                                      Synchronize1};
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14})
        controls.push_back(SpeedButton[static_cast<std::size_t>(n)]);
    return controls;
}

void TForm1::disableforentry() {
    for (QObject* o : entrycontrols()) o->setProperty("enabled", false);
}

void TForm1::enableafterentry() {
    for (QObject* o : entrycontrols()) o->setProperty("enabled", true);
}

// ---------------------------------------------------------------------------------------------
// Clipboard

void TForm1::SpeedButton6Click() {
    Memo1->cut();
}
void TForm1::SpeedButton7Click() {
    Memo1->copy();
}
void TForm1::SpeedButton8Click() {
    Memo1->paste();
}

// ---------------------------------------------------------------------------------------------
// Edit commit and entry guard

void TForm1::textchange() {
    if (commitedit()) savedeck();
}

// The commit without its save, for the callers that save anyway: one attempt, one message.
bool TForm1::commitedit() {
    if (Memo1->isempty()) {
        warningbox(this, "There is no data in this card please use the delete action.", Buttons::ok,
                   0);
        return false;
    }
    if (!Memo1->modified()) return false;
    table.cards[0] = deck::committedcard(Memo1->cardtext());
    // The synchronisation follows the card from its old text to its new one.
    const std::string before(table.iscard(table.curcard) ? table.card(table.curcard) : "");
    if (table.iscard(table.curcard)) table.removecard(table.curcard);
    table.insertcard();
    decksync().edited(before, table.card(table.curcard));
    table.deckchanged = true;
    // The card may have moved in the order: its number, its neighbours and its letter follow
    // it, whether or not the caller goes on to another card.
    showplace();
    litealpha();
    return true;
}

void TForm1::newcarderror() {
    warningbox(this,
               "You must complete editing the new card before taking this action.\nEither "
               "complete the entry (Book Button) or abort (Menu Cards\\Abort).",
               Buttons::ok, 17);
}

void TForm1::lostfocus() {
    if (released_ || table.curcard <= 0) return;
    commitedit();
    if (table.deckchanged) savedeck(Saving::deactivation);
}
