// The decisions of a run, from what changed on each side since the last one: what to send,
// what to take, what to delete, and what to keep as a conflict copy. Nothing here talks to a
// server or touches a file; the run does what a plan says and reports how each step went.
//
// A card is tied to its contact by the state; a card the state does not know is new in Vellumar,
// a contact it does not know is new on the server, and the same text on both sides is one card,
// never two: that is what makes a run that was cut short come out right the next time.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sync/syncstate.h"

namespace cardsync {

// How cards and contacts turn into each other; the contacts layer provides these.
struct Conversion {
    // The UID a card gets on its first upload; the n-th card of the same text (n from 1) one of
    // its own.
    std::function<std::string(std::string_view card, int occurrence)> uidofcard;
    // The vCard sent for a card, under a UID.
    std::function<std::string(std::string_view card, std::string_view uid)> vcardofcard;
    // The card a vCard gives and its UID, or why it gives none.
    struct Read {
        bool ok = false;
        std::string card;
        std::string uid;
        std::string problem;
        // The card holds less than the contact: a picture, characters Windows-1252 lacks, or
        // text beyond what a card holds.
        bool partial = false;
    };
    std::function<Read(std::string_view vcard)> cardofvcard;
};

// What the listing of the book said.
struct Listing {
    // Every contact of the book is in `present`, and one that is not there has gone. Otherwise
    // (a sync token's changes) `present` holds what changed and `gone` what was deleted.
    bool complete = false;
    std::map<std::string, std::string> present;  // href -> ETag
    std::set<std::string> gone;
    std::string token;  // the book's token after the listing; empty when it has none
};

// Whether the book, as the listing gives it, holds no contact at all now while cards of the deck
// are tied to some: an address book emptied, or removed and made anew. A run would delete all
// those cards from the deck, and is refused, as a run with an emptied deck is.
bool emptiedbook(const SyncState& state, const Listing& listing);

// The hrefs whose vCards the run must fetch: contacts new or changed, and those to look at again.
std::vector<std::string> tofetch(const SyncState& state, const Listing& listing);

// A contact fetched from the server.
struct Fetched {
    std::string href;
    std::string etag;
    std::string vcard;
    bool missing = false;  // the server no longer has it
};

struct ServerOp {
    enum Kind { create, replace, remove } kind = create;
    std::string href;
    std::string etag;   // If-Match, of a replace and a remove
    std::string vcard;  // what a create and a replace send
};

struct DeckChange {
    enum Kind { none, insert, replace, remove } kind = none;
    std::string from;  // the text replaced or removed
    std::string to;    // the text inserted, or put in the place of `from`
};

enum class Count {
    none,
    sent,
    replaced,
    deletedthere,
    received,
    changedhere,
    deletedhere,
    conflict
};

// One decision: an operation on the server, done first; then, once it succeeded, a change of
// the deck; the tie that results.
struct Item {
    int tie = -1;                // the state's tie it settles; -1 for a new one
    std::optional<ServerOp> op;  // nothing when only the deck or the state changes
    int needs = -1;              // an item whose operation must have succeeded before this one's
    DeckChange deck;
    // The tie afterwards, its ETag taken from the server's answer to the operation; nothing when
    // the tie ends.
    std::optional<Tie> result;
    // The result's text is a card of the deck that no tie follows yet (a card sent, or found on
    // the server already).
    bool claims = false;
    Count count = Count::none;
    bool partial = false;  // the deck takes a card that holds less than its contact
};

// What a run tells the user at its end.
struct Summary {
    int sent = 0;              // new cards created on the server
    int replaced = 0;          // contacts changed on the server
    int deletedthere = 0;      // contacts deleted on the server
    int received = 0;          // new cards from the server
    int changedhere = 0;       // cards changed as the server changed them
    int deletedhere = 0;       // cards deleted as they were deleted on the server
    int conflicts = 0;         // conflict copies kept
    int leftout = 0;           // contacts left on the server: the deck is full
    int unreadable = 0;        // contacts that could not be read, left as they are
    int postponed = 0;         // changes left for the next run (the other side changed meanwhile)
    int partial = 0;           // cards taken in that hold less than their contacts
    std::string firstproblem;  // the first contact that could not be read, and why

    bool operator==(const Summary&) const = default;
};

struct Plan {
    std::vector<Item> items;
    Summary summary;                   // what is known before any operation
    std::vector<std::string> recheck;  // contacts to look at again next time
    std::string token;
    std::string book;
};

// The words a conflict copy's index line ends in.
inline constexpr std::string_view conflictmark = " (conflict copy)";
// The server's version of a card, marked as a conflict copy.
std::string conflictcopy(std::string_view card);

// The decisions for the deck's cards (each text once per card) against the state and the
// server's side. `bookpath` is the book's path, ending in "/", under which new contacts go;
// `room` how many more cards the deck takes.
Plan decide(const SyncState& state, const std::vector<std::string>& deck, const Listing& listing,
            const std::vector<Fetched>& fetched, const Conversion& conversion,
            const std::string& bookpath, int room);

}  // namespace cardsync
