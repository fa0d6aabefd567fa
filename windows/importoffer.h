// The one way an import's cards reach the deck, for a Cardfile file and a contacts file alike:
// each card in turn in the review window, Form7, as many as the deck has room for (the user
// hears first of any left out), until Add All takes the rest or Stop leaves it out. When the
// import ends, a deck it changed is saved, and the user hears what Add All or Stop did and of
// the cards that could not be read.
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

// Offers cards 1 to `count` of the file, `card(k)` giving card k; `savedeck` saves as a stored
// edit does.
void offerforreview(QWidget* parent, deck::CardTable& table, TForm7& review,
                    const ImportWords& words, int count,
                    const std::function<cardimport::CardResult(int)>& card,
                    const std::function<void()>& savedeck);
