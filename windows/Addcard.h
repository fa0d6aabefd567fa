// The import review window, Form7: one card of a Cardfile or contacts file at a time, to add to
// the deck as it stands or after editing, or to skip.
//
//   Memo1    the card text as the reader composed it; editable
//   BitBtn1  Add: the text becomes a card of the deck, at its sorted place
//   BitBtn2  Abort: this card is skipped (the close box does the same); the import goes on
//   BitBtn3  Add All: this card and every card after it join the deck, each cut to what a card
//            holds where it is longer; the import ends
//   BitBtn4  Stop: this card and every card after it are left out; the import ends
//   Notes    beside the text: which card this is, and what of it could not be imported
#pragma once

#include "platform/dialogform.h"

class QLabel;
class QPushButton;

namespace deck {
class CardTable;
}
namespace cardimport {
struct ImportedCard;
}
namespace platform {
class CardEditor;
}

class TForm7 : public platform::DialogForm {
    Q_OBJECT

public:
    TForm7(deck::CardTable& table, QWidget* parent);

    enum class Reviewed { added, skipped, addall, stop };
    struct Review {
        Reviewed how = Reviewed::skipped;
        bool cut = false;  // Add All had to cut the card shown
    };

    // Shows card k of the `offered` cards of an import, modally, until the user closes it.
    Review review(const cardimport::ImportedCard& card, int k, int offered);

    void BitBtn1Click();  // Add
    void BitBtn3Click();  // Add All

    platform::CardEditor* Memo1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* BitBtn4;
    QLabel* Notes;

private:
    void addcard(std::string text);

    deck::CardTable& table_;
    bool cut_ = false;
};
