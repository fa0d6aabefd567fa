// The card window's printing: the listing of a run of cards, the current card alone, the address
// book, and Print Setup. The listings walk the window through the cards, since a card's height
// is the lines the editor shows it in.
#include <QApplication>

#include "deck/cardlength.h"
#include "deck/cardring.h"
#include "platform/cardeditor.h"
#include "platform/cardlines.h"
#include "platform/printer.h"
#include "platform/printjob.h"
#include "platform/warningbox.h"
#include "print/cardrun.h"
#include "print/printcard.h"
#include "windows/Main.h"

namespace {

// The cards first..last as the window shows them, each made current in its turn: its text as
// the card editor gives it back, in the lines the editor shows it in, counted ahead while the
// cards before it are drawn. Nothing is drawn on the screen while a job is made, so the card
// is not loaded into the editor, nor its tabs set: the window shows the card it ends on once
// the job is done, its letter strip where the cards shown took it.
class ShownCards : public print::CardSource {
public:
    ShownCards(TForm1& form, int first, int last)
        : form_(form),
          first_(first),
          lines_(platform::CardLines(*form.Memo1), cards(first, last)) {}
    print::ShownCard show(int k) override {
        form_.table.curcard = static_cast<std::int16_t>(k);
        print::ShownCard shown{deck::editortext(form_.table.card(k)),
                               lines_.count(static_cast<std::size_t>(k - first_))};
        if (const std::optional<int> tab = deck::initialtab(shown.text)) letter_ = tab;
        return shown;
    }
    // The letter the last card shown with one lit.
    std::optional<int> letter() const { return letter_; }

private:
    std::vector<std::string_view> cards(int first, int last) const {
        std::vector<std::string_view> run;
        for (int k = first; k <= last; ++k) run.push_back(form_.table.card(k));
        return run;
    }

    TForm1& form_;
    const int first_;
    platform::CardLinesAhead lines_;
    std::optional<int> letter_;
};

// A job of many cards takes some seconds, in which the window does nothing else.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

void TForm1::Print1Click() {
    // The walk through the cards reloads the editor: what the user typed is stored first.
    textchange();
    const std::optional<platform::PrintChoice> choice =
        platform::runprintdialog(this, table.numcards);
    if (!choice) return;
    const std::optional<print::CardRun> run =
        print::cardrun(choice->all, choice->from, choice->to, table.numcards);
    if (!run) {
        platform::warningbox(this, "Bad page parameters in the print dialog.",
                             platform::Buttons::ok, 14);
        return;
    }
    printcards("Vellumar Print", print::decklisting, run->first, run->last,
               {choice->copies, choice->collate}, false);
}

void TForm1::PrintAddressBook1Click() {
    textchange();
    printcards("Printing Address Book", print::addressbook, 1, table.numcards, {}, true);
}

// Prints the cards first..last and shows the card current before, or card 1; a job that fails
// is dropped, and the card current before is shown again.
void TForm1::printcards(const QString& title, const print::ListingStyle& style, int first, int last,
                        print::Copies copies, bool backtocard1) {
    const std::int16_t kept = table.curcard;
    bool printed = false;
    QString failure;
    ShownCards cards(*this, first, last);
    try {
        platform::PrintJob job(title, this, homedir);
        const BusyCursor busy;
        print::printlisting(job.canvas(), cards, style, first, last, copies);
        job.end();
        printed = true;
    } catch (const platform::PrintCancelled&) {
    } catch (const platform::PrintError& e) {
        failure = e.message();
    }
    table.curcard = printed && backtocard1 ? 1 : kept;
    if (cards.letter()) lightletter(*cards.letter());
    showcard();
    litealpha();
    if (!failure.isEmpty()) platform::errorbox(this, failure);
}

void TForm1::PrintCard1Click() {
    if (table.curcard == 0) {
        newcarderror();
        return;
    }
    try {
        platform::PrintJob job("Printing " + firstline(table.curcard, false), this, homedir);
        const BusyCursor busy;
        print::printcard(job.canvas(), Memo1->cardtext());
        job.end();
    } catch (const platform::PrintCancelled&) {
    } catch (const platform::PrintError& e) {
        platform::errorbox(this, e.message());
    }
}

void TForm1::Setup1Click() {
    platform::runprintersetup(this);
}
