// The listings: cards one below the other in deck order, each followed by a dashed separator,
// with a header on every page (the index letter of the page's first card, a title, the page
// number). The deck listing prints a run of cards with copies; the address book prints every
// card once, with narrower margins. Six lines to the inch, 55 lines a page.
#pragma once

#include <string>

#include "print/canvas.h"

namespace print {

// A card as the card window shows it: its text, and the lines the card editor shows it in.
struct ShownCard {
    std::string text;
    int lines = 0;
};

// The cards a listing walks through; show(k) makes card k the one the window shows.
class CardSource {
public:
    virtual ~CardSource() = default;
    virtual ShownCard show(int k) = 0;
};

struct ListingStyle {
    long double margin;  // the top and left margins in inches; the right one is twice as wide
    const char* title;   // in the middle of every header
};

inline constexpr ListingStyle decklisting{0.75L, "Vellumar File"};
inline constexpr ListingStyle addressbook{0.5L, "Address List"};

// Collated copies print the whole run again for each copy; uncollated ones print every page
// that many times in a row.
struct Copies {
    int count = 1;
    bool collate = false;
};

inline constexpr int linesperpage = 55;

// Cards first..last of the source. The canvas is at the top of a blank first page.
void printlisting(Canvas& canvas, CardSource& cards, const ListingStyle& style, int first, int last,
                  Copies copies = {});

// The header's letter for a page that starts with this card: its first character, "a" to "z" in
// capitals; none when the card starts with a line break.
std::string indexletter(const std::string& text);

}  // namespace print
