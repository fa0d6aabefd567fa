#include "deck/cardtable.h"

#include <algorithm>
#include <cassert>
#include <utility>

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
    const auto place =
        std::partition_point(first, last, [&](const CardText& c) { return cardless(c, cards[0]); });
    std::move_backward(place, last, last + 1);
    *place = std::exchange(cards[0], CardText());
    ++numcards;
    curcard = static_cast<std::int16_t>(place - cards.begin());
    tellcount();
}

void CardTable::removecard(std::int16_t k) {
    assert(iscard(k));
    const auto first = cards.begin() + k;
    const auto last = cards.begin() + 1 + numcards;
    std::move(first + 1, last, first);
    *(last - 1) = CardText();
    --numcards;
}

namespace {

struct Keyed {
    std::uint64_t key;  // orders the texts by their first bytes; ties go to the whole texts
    CardText text;
};

int keyedcompare(const Keyed& a, const Keyed& b) {
    if (a.key != b.key) return a.key < b.key ? -1 : 1;
    return comparecards(a.text, b.text);
}

bool keyedless(const Keyed& a, const Keyed& b) {
    return keyedcompare(a, b) < 0;
}

// The texts in the order that inserting them one by one into an empty table leaves them: each
// text goes before its equals, so equal texts end up in reverse order of insertion.
std::vector<Keyed> insertionorder(std::vector<CardText>& texts) {
    std::vector<Keyed> keyed;
    keyed.reserve(texts.size());
    for (CardText& t : texts) keyed.push_back({cardprefixkey(t), std::move(t)});

    // A deck file comes in order: one pass tells, and then only runs of equal texts turn round.
    bool inorder = true, equals = false;
    for (std::size_t i = 1; i < keyed.size() && inorder; ++i) {
        const int order = keyedcompare(keyed[i - 1], keyed[i]);
        inorder = order <= 0;
        equals = equals || order == 0;
    }
    if (!inorder) {
        std::reverse(keyed.begin(), keyed.end());
        std::stable_sort(keyed.begin(), keyed.end(), keyedless);
    } else if (equals) {
        for (auto run = keyed.begin(); run != keyed.end();) {
            auto end = run + 1;
            while (end != keyed.end() && keyedcompare(*run, *end) == 0) ++end;
            std::reverse(run, end);
            run = end;
        }
    }
    return keyed;
}

// Merges sorted new texts into the table's cards, each before the cards equal to it.
void merge(std::vector<CardText>& cards, std::int16_t& numcards, std::vector<Keyed>& fresh) {
    std::vector<CardText> merged;
    merged.reserve(numcards + fresh.size());
    auto old = cards.begin() + 1;
    const auto oldend = old + numcards;
    for (Keyed& k : fresh) {
        while (old != oldend && cardless(*old, k.text)) merged.push_back(std::move(*old++));
        merged.push_back(std::move(k.text));
    }
    std::move(old, oldend, std::back_inserter(merged));
    numcards = static_cast<std::int16_t>(merged.size());
    std::move(merged.begin(), merged.end(), cards.begin() + 1);
}

}  // namespace

void CardTable::insertall(std::vector<CardText> texts) {
    if (texts.empty()) return;
    assert(numcards + texts.size() <= static_cast<std::size_t>(maxcards));
    const CardText last = texts.back();  // it will stand first among its equals
    std::vector<Keyed> fresh = insertionorder(texts);

    // New texts go before the equal cards already in the table (at start-up there are none).
    if (numcards == 0) {
        for (std::size_t i = 0; i < fresh.size(); ++i) cards[i + 1] = std::move(fresh[i].text);
        numcards = static_cast<std::int16_t>(fresh.size());
    } else {
        merge(cards, numcards, fresh);
    }

    const auto first = cards.begin() + 1;
    const auto place = std::partition_point(first, first + numcards,
                                            [&](const CardText& c) { return cardless(c, last); });
    curcard = static_cast<std::int16_t>(place - cards.begin());
    tellcount();
}

void CardTable::release() {
    if (cards.size() > 1)  // not a table moved from
        CardText::releaseall(std::span(cards).subspan(1, static_cast<std::size_t>(numcards)));
    numcards = 0;
}

}  // namespace deck
