/*
 * Applies a plan to the deck after the server's part has run, and builds the state the next run
 * starts from. Items are visited so that removals come before insertions. An item whose server
 * operation did not succeed is dropped, and the ties start from the live state so that an edit
 * made during the run wins over the plan. Insertions are gathered and enter the table together at
 * the end. Plan items and outcomes share one index, as do the ties of the snapshot and the live
 * state, and the two functions at the end, which order the operations and hold some back, use the
 * item index too.
 */
#include "sync/settle.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace cardsync {

namespace {

// The cards of the table no tie of `state` follows, by text.
std::unordered_map<std::string, int> untied(const deck::CardTable& table, const SyncState& state) {
    // Equal cards cannot be told apart, so they are counted: three cards of one text with two live
    // ties to it leave 1.
    std::unordered_map<std::string, int> count;
    for (int k = 1; k <= table.numcards; ++k) ++count[std::string(table.card(k))];
    for (const Tie& t : state.ties) {
        // A deleted tie has no card, so it must not use up the count of another card with the same
        // text.
        if (t.gone) continue;
        if (const auto c = count.find(t.local); c != count.end() && c->second > 0) --c->second;
    }
    return count;
}

// Gives the card's number from 1, or 0 when there is none. Callers search anew each time, since
// earlier removals and insertions may have moved cards.
int find(const deck::CardTable& table, std::string_view text) {
    for (int k = 1; k <= table.numcards; ++k)
        if (table.card(k) == text) return k;
    return 0;
}

bool touched(const Tie& before, const Tie& now) {
    return before.local != now.local || before.gone != now.gone;
}

void count(Summary& summary, Count c) {
    switch (c) {
        case Count::none:
            break;
        case Count::sent:
            ++summary.sent;
            break;
        case Count::replaced:
            ++summary.replaced;
            break;
        case Count::deletedthere:
            ++summary.deletedthere;
            break;
        case Count::received:
            ++summary.received;
            break;
        case Count::changedhere:
            ++summary.changedhere;
            break;
        case Count::deletedhere:
            ++summary.deletedhere;
            break;
        case Count::conflict:
            ++summary.conflicts;
            break;
    }
}

// Deck changes in the order that frees room before it is taken.
int rank(const Item& item) {
    switch (item.deck.kind) {
        case DeckChange::remove:
            return 0;
        case DeckChange::replace:
            return 1;
        case DeckChange::none:
            return 2;
        case DeckChange::insert:
            return 3;
    }
    return 2;
}

}  // namespace

Settled settle(deck::CardTable& table, const SyncState& snapshot, const SyncState& live,
               const Plan& plan, const std::vector<Outcome>& outcomes, bool complete) {
    Settled settled;
    Summary& summary = settled.summary;
    summary = plan.summary;
    SyncState& state = settled.state;
    state.book = plan.book;
    // A run cut short keeps the old token, so that the next listing names again the changes this
    // one did not get to.
    state.token = complete ? plan.token : snapshot.token;
    state.recheck = plan.recheck;
    if (!complete)
        state.recheck.insert(state.recheck.end(), snapshot.recheck.begin(), snapshot.recheck.end());

    // The card the user is on, to find it again afterwards.
    const bool entering = table.curcard == 0;
    const int oncard = entering ? table.oldcard : table.curcard;
    std::optional<std::string> current;
    if (table.iscard(oncard)) current = std::string(table.card(oncard));

    // An ended tie becomes an empty slot instead of being erased, because items refer to ties by
    // index.
    std::vector<std::optional<Tie>> ties(live.ties.begin(), live.ties.end());
    std::vector<Tie> added;
    std::unordered_map<std::string, int> free = untied(table, live);
    std::vector<deck::CardText> inserts;

    std::vector<std::size_t> order(plan.items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Indices are sorted, not items, so that each still finds its outcome. With a full deck, one
    // removal done first leaves room for one insertion.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return rank(plan.items[a]) < rank(plan.items[b]);
    });

    for (const std::size_t index : order) {
        const Item& item = plan.items[index];
        const Outcome& outcome = outcomes[index];
        // The contact to look at again if this item cannot be settled.
        std::optional<std::string> href;
        if (item.op)
            href = item.op->href;
        else if (item.result)
            href = item.result->href;
        else if (item.tie >= 0)
            href = snapshot.ties[static_cast<std::size_t>(item.tie)].href;
        auto later = [&] {
            if (href) state.recheck.push_back(*href);
        };
        // Neither deck nor tie changes here, so the tie stays as the live state has it.
        if (item.op && !outcome.done) {
            if (outcome.postponed) {
                ++summary.postponed;
                later();
            }
            continue;
        }
        if (!item.op && !complete) continue;

        std::optional<Tie> result = item.result;
        if (result && item.op) result->etag = outcome.etag;
        // For a new tie this is -1 turned into a huge number, so t may be used only after item.tie
        // >= 0 is checked.
        const std::size_t t = static_cast<std::size_t>(item.tie);
        if (item.tie >= 0 && touched(snapshot.ties[t], live.ties[t])) {
            // Edited or deleted while the run worked: the user's change stands, and the server's,
            // if it had one, waits for the next run, which sees both.
            if (item.op) {
                // The server already holds the operation's result, so the tie takes that and the
                // new ETag but keeps the user's text and deletion mark. The next run then finds
                // the user's edit as a change still to send.
                if (result) {
                    result->local = live.ties[t].local;
                    result->gone = live.ties[t].gone;
                }
                ties[t] = result;
                count(summary, item.count);
            } else if (item.deck.kind == DeckChange::remove) {
                ties[t].reset();  // the card stays, and goes back to the server next time
            } else {
                later();
            }
            continue;
        }

        // Each claim uses up one untied card. If two equal cards were sent and one was deleted
        // meanwhile, the first item takes the remaining card and the second finds a count of 0.
        // For a replacement the deck still holds the old text, so that is what is looked up.
        if (item.claims) {
            const std::string& text =
                item.deck.kind == DeckChange::replace ? item.deck.from : result->local;
            if (auto f = free.find(text); f != free.end() && f->second > 0) {
                --f->second;
            } else if (item.op) {
                // Sent, but no longer in the deck: the next run deletes it on the server.
                result->gone = true;
                added.push_back(*result);
                continue;
            } else {
                later();
                continue;
            }
        }

        bool made = true;
        switch (item.deck.kind) {
            case DeckChange::none:
                break;
            case DeckChange::insert:
                // Gathered insertions count as well: one short of the limit with one gathered, the
                // deck takes no more.
                if (table.numcards + static_cast<int>(inserts.size()) >= deck::maxcards) {
                    made = false;
                    if (!item.op) ++summary.leftout;
                    break;
                }
                inserts.emplace_back(item.deck.to);
                break;
            case DeckChange::replace:
                if (const int k = find(table, item.deck.from); k > 0) {
                    table.removecard(static_cast<std::int16_t>(k));
                    table.cards[0] = deck::CardText(item.deck.to);
                    table.insertcard();
                    if (current && *current == item.deck.from) current = item.deck.to;
                } else {
                    made = false;
                }
                break;
            // A card that is no longer there needs no removal, so the item still counts as made
            // and its tie is settled.
            case DeckChange::remove:
                if (const int k = find(table, item.deck.from); k > 0)
                    table.removecard(static_cast<std::int16_t>(k));
                break;
        }
        // The old tie stays in place and nothing is counted.
        if (!made) {
            later();
            continue;
        }
        if (item.deck.kind != DeckChange::none) {
            table.deckchanged = true;
            if (item.partial) ++summary.partial;
        }
        if (item.tie >= 0)
            ties[t] = result;
        else if (result)
            added.push_back(*result);
        count(summary, item.count);
    }
    table.insertall(std::move(inserts));

    for (std::optional<Tie>& t : ties)
        if (t) state.ties.push_back(std::move(*t));
    state.ties.insert(state.ties.end(), added.begin(), added.end());

    // If the card's text is gone, its old number is kept within the deck: card 7 becomes 5 in a
    // deck of 5, and an empty deck gives 1. The inner max keeps the clamp's upper bound from
    // falling below its lower one.
    int k = current ? find(table, *current) : 0;
    if (k == 0) k = std::clamp<int>(oncard, 1, std::max<int>(table.numcards, 1));
    table.curcard = entering ? 0 : static_cast<std::int16_t>(k);
    if (entering) table.oldcard = static_cast<std::int16_t>(k);
    // Sorted first because unique removes only neighbouring duplicates.
    std::sort(state.recheck.begin(), state.recheck.end());
    state.recheck.erase(std::unique(state.recheck.begin(), state.recheck.end()),
                        state.recheck.end());
    return settled;
}

}  // namespace cardsync

namespace cardsync {

// Gives two lists of item indices, either of which may be empty. Items without an operation are in
// neither.
std::vector<std::vector<std::size_t>> operationphases(const Plan& plan) {
    std::vector<std::vector<std::size_t>> phases(2);
    for (std::size_t i = 0; i < plan.items.size(); ++i)
        if (plan.items[i].op)
            phases[plan.items[i].op->kind == ServerOp::create ? 0 : 1].push_back(i);
    return phases;
}

// An outcome not yet filled in has done false, so an item is also held back while the one it needs
// is still untried.
bool mayrun(const Plan& plan, std::size_t i, const std::vector<Outcome>& outcomes) {
    const int needs = plan.items[i].needs;
    return needs < 0 || outcomes[static_cast<std::size_t>(needs)].done;
}

}  // namespace cardsync
