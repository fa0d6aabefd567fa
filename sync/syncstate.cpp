/*
 * Follows cards by exact text through edits and deletions; both take the first tie not yet gone,
 * and a deletion only marks its tie, which stays in the list.
 */
#include "sync/syncstate.h"

#include <algorithm>

namespace cardsync {

namespace {

Tie* following(std::vector<Tie>& ties, std::string_view text) {
    const auto tie = std::find_if(ties.begin(), ties.end(),
                                  [&](const Tie& t) { return !t.gone && t.local == text; });
    return tie == ties.end() ? nullptr : &*tie;
}

}  // namespace

bool SyncState::retext(std::string_view from, std::string_view to) {
    Tie* tie = following(ties, from);
    // Equal texts count as no edit: false even when a tie follows the card.
    if (!tie || from == to) return false;
    tie->local = to;
    return true;
}

int SyncState::followed() const {
    return static_cast<int>(
        std::count_if(ties.begin(), ties.end(), [](const Tie& t) { return !t.gone; }));
}

bool SyncState::dropped(std::string_view text) {
    Tie* tie = following(ties, text);
    if (!tie) return false;
    tie->gone = true;
    return true;
}

}  // namespace cardsync
