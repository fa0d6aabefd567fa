// The one way an import's cards reach the deck, for a Cardfile file and a contacts file alike:
// each card in turn in the review window, Form7, as many as the deck has room for (the user
// hears first of any left out), and at the end a word on the cards that could not be read.
#pragma once

#include <QString>
#include <functional>

#include "import/cardfile.h"

class QWidget;
class TForm7;

namespace deck {
class CardTable;
}

struct ImportWords {
    QString file;      // the file as the user named it
    QString filekind;  // "card file", "contacts file"
    QString one;       // what the file holds: "card", "contact"
    QString many;      // "cards", "contacts"
};

// Offers cards 1 to `count` of the file, `card(k)` giving card k.
void offerforreview(QWidget* parent, deck::CardTable& table, TForm7& review,
                    const ImportWords& words, int count,
                    const std::function<cardimport::CardResult(int)>& card);
