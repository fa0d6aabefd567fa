#include "deck/cardtable.h"

#include <algorithm>
#include <cassert>
#include <numeric>

#include "deck/cardorder.h"

namespace deck {

CardTable::CardTable() : cards(maxcards + 1) {}

void CardTable::tellcount() {
    if (countchanged) countchanged(numcards);
}

void CardTable::insertcard() {
    assert(numcards < maxcards);
    const auto first = cards.begin() + 1;
    const auto last = first + numcards;
    // The first card not less than the new text: a new card goes before the cards equal to it.
    const auto place = std::partition_point(
        first, last, [&](const std::string& c) { return cardless(c, cards[0]); });
    std::move_backward(place, last, last + 1);
    *place = std::move(cards[0]);
    cards[0].clear();
    ++numcards;
    curcard = static_cast<std::int16_t>(place - cards.begin());
    tellcount();
}

void CardTable::removecard(std::int16_t k) {
    assert(iscard(k));
    const auto first = cards.begin() + k;
    const auto last = cards.begin() + 1 + numcards;
    std::move(first + 1, last, first);
    std::string().swap(*(last - 1));
    --numcards;
}

void CardTable::insertall(const std::vector<std::string_view>& texts) {
    if (texts.empty()) return;
    assert(numcards + texts.size() <= static_cast<std::size_t>(maxcards));

    // Inserting one by one puts each text before its equals, so equal texts come out in
    // reverse order of insertion and before equal cards already in the table. A stable sort
    // of the texts taken backwards, merged in front of the table's equals, gives the same.
    struct Entry {
        std::uint64_t key;
        std::string_view text;
    };
    std::vector<Entry> fresh;
    fresh.reserve(texts.size());
    for (auto it = texts.rbegin(); it != texts.rend(); ++it)
        fresh.push_back({cardprefixkey(*it), *it});
    const auto less = [](const Entry& a, const Entry& b) {
        if (a.key != b.key) return a.key < b.key;
        return cardless(a.text, b.text);
    };
    std::stable_sort(fresh.begin(), fresh.end(), less);
    const std::string_view lastinserted = texts.back();

    std::vector<std::string> merged;
    merged.reserve(numcards + fresh.size());
    auto old = cards.begin() + 1;
    const auto oldend = old + numcards;
    for (const Entry& e : fresh) {
        while (old != oldend && cardless(*old, e.text)) merged.push_back(std::move(*old++));
        merged.emplace_back(e.text);
    }
    std::move(old, oldend, std::back_inserter(merged));

    numcards = static_cast<std::int16_t>(merged.size());
    std::move(merged.begin(), merged.end(), cards.begin() + 1);
    // The last text inserted stands before all its equals.
    const auto first = cards.begin() + 1;
    const auto place = std::partition_point(
        first, first + numcards, [&](const std::string& c) { return cardless(c, lastinserted); });
    curcard = static_cast<std::int16_t>(place - cards.begin());
    tellcount();
}

void CardTable::release() {
    for (int k = 1; k <= numcards; ++k) std::string().swap(cards[k]);
    numcards = 0;
}

}  // namespace deck
