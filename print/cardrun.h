// The cards a listing prints, from the print dialog's choice: its page numbers are card numbers.
#pragma once

#include <optional>

namespace print {

struct CardRun {
    int first = 1, last = 0;
    bool operator==(const CardRun&) const = default;
};

// All the cards, or pages from..to; nothing when the range is not within 1..numcards or runs
// backwards.
std::optional<CardRun> cardrun(bool all, int from, int to, int numcards);

}  // namespace print
