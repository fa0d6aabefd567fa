// What Vellumar knows of a deck's address book between runs: which card is tied to which
// contact (its UID, the resource's address and ETag), the text both sides held when they last
// agreed, and the text the deck holds for it now. Cards carry no identity of their own, so a
// tie follows its card by text: every edit in Vellumar tells the state which text became which.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cardsync {

struct Tie {
    std::string uid;    // the contact's UID, kept across edits on either side
    std::string href;   // the resource's path on the server
    std::string etag;   // its ETag when last synchronised; empty when the server gave none
    std::string base;   // the card's text when both sides last agreed
    std::string local;  // the text the deck holds for it now
    bool gone = false;  // deleted in Vellumar since

    bool operator==(const Tie&) const = default;
};

struct SyncState {
    std::string book;   // the address book's URL the ties belong to
    std::string token;  // the book's sync token when last synchronised; empty without one
    std::vector<Tie> ties;
    // Contacts the last run saw but could not settle (no room in the deck, unreadable, changed
    // while it worked): the next run looks at them again whatever the token says.
    std::vector<std::string> recheck;

    bool operator==(const SyncState&) const = default;

    // A committed edit: the card that read `from` now reads `to`. False when no tie follows
    // that text (a card never synchronised), and nothing changes.
    bool retext(std::string_view from, std::string_view to);
    // The card that read `text` was deleted.
    bool dropped(std::string_view text);

    // How many ties follow a card that was not deleted here. With an empty deck, these cards
    // vanished rather than being deleted (the deck file lost): a run would delete them all on
    // the server, and is refused.
    int followed() const;
};

}  // namespace cardsync
