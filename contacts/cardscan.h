// What a card's free text holds that an address book knows: telephone numbers, e-mail
// addresses and web addresses, found on each line, each with the kinds that a word before it
// gives ("Home", "Work", "Office", "Fax", "Cell", "Mobile", "Pager", in any case, followed by
// a tab, a colon or blanks).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace contacts {

struct CardItem {
    enum What { number, email, web };
    What what;
    std::string_view text;   // as the card has it
    unsigned kinds = 0;      // of contacts::Kind, from the word before it
    std::string_view label;  // the text before it on its line, back to the item before
};

// The items of one line of card bytes, in the order they stand. A number is a run of at least
// 7 and at most 15 digits in groups, with "+", "(", ")", "-", ".", "/" and single blanks
// between them and an extension ("x 12", "ext. 12") behind; a ZIP+4 code and a date are no
// number.
std::vector<CardItem> itemsonline(std::string_view line);

// The words of kinds, as a card or a list writes them: "Home", "Work Fax", `cell` for a mobile
// ("Cell", or "Mobile" as web mail has it). Empty for no kinds.
std::string kindwords(unsigned kinds, std::string_view cell = "Cell");

// The kinds that the kind words among `words` give ("Home Fax": home and fax).
unsigned kindsinwords(std::string_view words);

// Whether a line holds any item at all.
bool hasitems(std::string_view line);

// The lines of a card: CR LF, a lone LF and a lone CR each end one.
std::vector<std::string_view> cardlines(std::string_view card);

}  // namespace contacts
