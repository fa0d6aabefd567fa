// The import review window, Form7: one card of a Cardfile or contacts file at a time, to add to the deck as
// it stands or after editing, or to skip.
//
//   Memo1    the card text as the reader composed it; editable
//   BitBtn1  Add: the text becomes a card of the deck, at its sorted place
//   BitBtn2  Abort: this card is skipped (the close box does the same); the import goes on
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

    // Shows card k of the `offered` cards of an import, modally, until the user closes it.
    void review(const cardimport::ImportedCard& card, int k, int offered);

    void BitBtn1Click();  // Add

    platform::CardEditor* Memo1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QLabel* Notes;

private:
    deck::CardTable& table_;
};
