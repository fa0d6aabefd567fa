// How the card window walks the deck: the ring of cards behind the notebook tabs, the moves of
// the navigation buttons, the index line on each tab and the letter strip's targets.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "deck/cardtable.h"

namespace deck {

// The card on notebook tab `tab` when the current card stands on tab `page`: the deck taken as
// a ring, card 1 following the last. Needs 1 <= numcards and page <= numcards.
int tabcard(int curcard, int tab, int page, int numcards);

enum class Move { back, forward, pageback, pageforward };

// Where a navigation button goes from curcard, or nothing when the deck is too small for it
// (one-card moves need six cards, page moves five).
std::optional<int> movecard(int curcard, int numcards, Move move);

// A card's index line: its first line, at most 51 bytes, or 15 in the short form, with every
// "&" doubled so that a tab caption shows it. Empty for an index beyond the deck.
std::string firstline(const CardTable& table, int k, bool whole);

// The letter strip has "#" at tab 0 and "A" to "Z" at tabs 1 to 26.
inline constexpr int lettertabs = 27;

// The tab of a card whose first character is `first` (a byte of the code page): "#" for
// anything below "A", the letter for "A" to "Z" in either case, nothing for the rest.
std::optional<int> lettertab(unsigned char first);
// The tab of a card's initial, as the strip shows it for the card: nothing for an empty text or
// one whose first line is empty.
std::optional<int> initialtab(std::string_view text);

// The card a click on a letter tab makes current: the first whose letter is that letter or a
// later one, card 1 when there is none, and card 1 for "#".
int lettertarget(const CardTable& table, int tab);

// A card text as committed from the editor: it ends with CR LF.
std::string committedcard(std::string text);

}  // namespace deck
