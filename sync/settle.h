// The end of a run: the deck takes the changes a plan decided, as far as the server's part of
// each was done, and the state records the ties that result. The deck may have been edited
// while the run worked: a card edited or deleted meanwhile keeps the user's change, and the
// server's change to it waits for the next run, which then sees both.
#pragma once

#include <string>
#include <vector>

#include "deck/cardtable.h"
#include "sync/merge.h"
#include "sync/syncstate.h"

namespace cardsync {

// How an item's operation on the server went.
struct Outcome {
    bool done = false;  // it succeeded
    bool postponed =
        false;         // refused as the server's side changed meanwhile (or the name is taken)
    std::string etag;  // the ETag the server gave a contact created or replaced
};

struct Settled {
    SyncState state;
    Summary summary;
};

// Makes the plan's changes of the deck in `table` and gives the state afterwards. `snapshot` is
// the state the plan was made from, `live` the same state as the edits made since have left
// it. `complete`: every operation was tried; otherwise the run failed half-way, and only the
// items whose operations were done count, the rest waiting for the next run. The table's
// current card stays current (or, replaced, its replacement does); an entry of a new card is
// not disturbed.
Settled settle(deck::CardTable& table, const SyncState& snapshot, const SyncState& live,
               const Plan& plan, const std::vector<Outcome>& outcomes, bool complete);

}  // namespace cardsync

namespace cardsync {

// The order of a plan's operations: first the creations (a conflict copy is safe on the server
// before the server's version is replaced by the deck's), then the rest.
std::vector<std::vector<std::size_t>> operationphases(const Plan& plan);

// Whether item i's operation may be tried, given the outcomes so far: not when the item it
// needs failed.
bool mayrun(const Plan& plan, std::size_t i, const std::vector<Outcome>& outcomes);

}  // namespace cardsync
