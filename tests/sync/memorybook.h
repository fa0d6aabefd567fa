// An address book held in memory that answers as a CardDAV server would: ETags, a sync token
// with the changes since each one, If-Match and If-None-Match. With it a test runs whole
// synchronisations through the real decisions, and stops them after any operation.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "deck/cardtable.h"
#include "sync/merge.h"
#include "sync/settle.h"
#include "sync/syncstate.h"

namespace synctest {

// A stand-in for the vCard mapping: "UID:<uid>\n" and the card itself. "BROKEN" reads as a
// contact that cannot be read.
cardsync::Conversion conversion();
std::string vcard(std::string_view card, std::string_view uid);

class MemoryBook {
public:
    static constexpr const char* path = "/book/";

    // Another client's changes.
    std::string add(std::string_view card, std::string name = {});
    void change(const std::string& href, std::string_view card);
    void remove(const std::string& href);
    void putraw(const std::string& href, std::string vcard);

    cardsync::Listing listing(const std::string& token) const;
    std::vector<cardsync::Fetched> fetch(const std::vector<std::string>& hrefs) const;
    // Does the plan's operations in their phases; after `stopafter` of them the server stops
    // answering and the rest fail.
    std::vector<cardsync::Outcome> execute(const cardsync::Plan& plan, int stopafter,
                                           bool& stopped);

    // The cards the contacts give, sorted.
    std::vector<std::string> cards() const;
    std::size_t size() const { return items_.size(); }
    const std::map<std::string, std::pair<std::string, std::string>>& items() const {
        return items_;
    }

private:
    void touch(const std::string& href);
    std::map<std::string, std::pair<std::string, std::string>> items_;  // href -> ETag, vCard
    std::vector<std::string> log_;  // hrefs in the order they changed; a token is a position
    int etags_ = 0;
    int names_ = 0;
};

// One run over the deck: list, fetch, decide, execute and settle. With `stopafter` the server
// stops after that many operations (the run fails); with `killed` the program dies before it
// settles, so that neither the deck nor the state changes.
struct RunResult {
    cardsync::Summary summary;
    int operations = 0;
};
RunResult run(deck::CardTable& table, cardsync::SyncState& state, MemoryBook& book,
              int stopafter = -1, bool killed = false);

deck::CardTable tableof(const std::vector<std::string>& cards);
std::vector<std::string> cardsof(const deck::CardTable& table);  // sorted

}  // namespace synctest
