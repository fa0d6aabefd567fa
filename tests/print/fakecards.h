// Cards for a listing, each with the line count the card window would show it in; remembers
// which cards the listing asked to see, in order.
#pragma once

#include <string>
#include <vector>

#include "print/listing.h"

class FakeCards : public print::CardSource {
public:
    explicit FakeCards(std::vector<print::ShownCard> cards) : cards_(std::move(cards)) {}
    print::ShownCard show(int k) override {
        shown.push_back(k);
        return cards_.at(static_cast<std::size_t>(k - 1));
    }
    std::vector<int> shown;

private:
    std::vector<print::ShownCard> cards_;
};

// n cards of the given line counts, named "Card 1", "Card 2", ...
inline std::vector<print::ShownCard> cardsoflines(const std::vector<int>& lines) {
    std::vector<print::ShownCard> cards;
    for (std::size_t i = 0; i < lines.size(); ++i)
        cards.push_back({"Card " + std::to_string(i + 1) + "\r\n", lines[i]});
    return cards;
}
