// The e-mail addresses of the cards that hold a text, for mail programs that ask an address
// book: the text is looked for anywhere on a card, letters of either case alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace deck {
class CardTable;
}

namespace contacts {

struct QueryAddress {
    std::string address;  // UTF-8
    std::string name;     // the card's index line, trimmed
    std::string label;    // the words before the address on its line ("Work")
};

// `text` is UTF-8; a text of characters no card can hold is on no card.
std::vector<QueryAddress> queryaddresses(const deck::CardTable& table, std::string_view text);

}  // namespace contacts
