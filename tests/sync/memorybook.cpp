/*
 * An address book server in memory, and a harness that runs one whole synchronisation against it.
 * Every change to the book goes through touch(), which appends the href to a log; the length of
 * that log is the sync token, and listing() replays the log from a token onwards. run() lists,
 * fetches, lets cardsync decide on a plan, executes it on the book and settles the result into the
 * table and the state. It can stop after a number of operations, or return before settling as if
 * the program had been killed.
 */
#include "memorybook.h"

#include <algorithm>
#include <functional>

namespace synctest {

std::string vcard(std::string_view card, std::string_view uid) {
    return "UID:" + std::string(uid) + "\n" + std::string(card);
}

cardsync::Conversion conversion() {
    cardsync::Conversion c;
    // The same card and number give the same uid again within a test program, so a repeated run
    // can be compared with the one before. Equal cards differ only in the number at the end.
    c.uidofcard = [](std::string_view card, int n) {
        return "u" + std::to_string(std::hash<std::string_view>()(card) % 1000000007) + "-" +
               std::to_string(n);
    };
    c.vcardofcard = [](std::string_view card, std::string_view uid) { return vcard(card, uid); };
    c.cardofvcard = [](std::string_view v) {
        cardsync::Conversion::Read read;
        const std::size_t eol = v.find('\n');
        if (!v.starts_with("UID:") || eol == std::string_view::npos) {
            read.problem = "not a contact";
            return read;
        }
        read.ok = true;
        // In "UID:x\nAnn" the line end is at 5, so the uid is the one character from 4 and the
        // card starts at 6.
        read.uid = v.substr(4, eol - 4);
        read.card = v.substr(eol + 1);
        read.partial = read.card.find("(photo)") != std::string::npos;  // as a picture left out
        return read;
    };
    return c;
}

void MemoryBook::touch(const std::string& href) {
    log_.push_back(href);
}

std::string MemoryBook::add(std::string_view card, std::string name) {
    // The name serves both as the file name in the href and as the contact's uid.
    if (name.empty()) name = "other-" + std::to_string(++names_);
    const std::string href = std::string(path) + name + ".vcf";
    putraw(href, vcard(card, name));
    return href;
}

void MemoryBook::putraw(const std::string& href, std::string v) {
    // The counter only goes up, so each write gets a fresh ETag, even one that stores the same
    // text again.
    items_[href] = {"\"e" + std::to_string(++etags_) + "\"", std::move(v)};
    touch(href);
}

void MemoryBook::change(const std::string& href, std::string_view card) {
    // The uid is kept, so the change looks like an edit of the same contact. An unknown href makes
    // at() throw.
    const std::string uid = conversion().cardofvcard(items_.at(href).second).uid;
    putraw(href, vcard(card, uid));
}

void MemoryBook::remove(const std::string& href) {
    items_.erase(href);
    touch(href);
}

cardsync::Listing MemoryBook::listing(const std::string& token) const {
    cardsync::Listing l;
    l.token = std::to_string(log_.size());
    std::size_t from = 0;
    // An empty token, or one beyond the end of the log, gets a complete listing of all items. With
    // token "3" and five log entries, only entries 3 and 4 are looked at.
    const bool known = !token.empty() && std::stoul(token) <= log_.size();
    if (known) from = std::stoul(token);
    l.complete = !known;
    if (l.complete) {
        for (const auto& [href, item] : items_) l.present[href] = item.first;
        return l;
    }
    for (std::size_t i = from; i < log_.size(); ++i) {
        // What counts is the item's state now, not when it was logged: an href changed and later
        // removed is reported only as gone. Erasing from the other set keeps an href from standing
        // in both.
        const auto item = items_.find(log_[i]);
        if (item == items_.end()) {
            l.present.erase(log_[i]);
            l.gone.insert(log_[i]);
        } else {
            l.gone.erase(log_[i]);
            l.present[log_[i]] = item->second.first;
        }
    }
    return l;
}

std::vector<cardsync::Fetched> MemoryBook::fetch(const std::vector<std::string>& hrefs) const {
    std::vector<cardsync::Fetched> got;
    for (const std::string& href : hrefs) {
        const auto item = items_.find(href);
        // An href without an item still gets an entry, marked by the last field, so the answers
        // match the request in number and order.
        if (item == items_.end())
            got.push_back({href, {}, {}, true});
        else
            got.push_back({href, item->second.first, item->second.second, false});
    }
    return got;
}

std::vector<cardsync::Outcome> MemoryBook::execute(const cardsync::Plan& plan, int stopafter,
                                                   bool& stopped) {
    // One outcome for each plan item, at the same index; items that are skipped or not reached
    // keep the default one.
    std::vector<cardsync::Outcome> outcomes(plan.items.size());
    stopped = false;
    int done = 0;
    for (const auto& phase : cardsync::operationphases(plan)) {
        for (const std::size_t i : phase) {
            // Checked before the limit, so an operation that may not run neither counts nor causes
            // a stop. mayrun() sees the outcomes so far, which is why they are filled in as the
            // loop goes.
            if (!cardsync::mayrun(plan, i, outcomes)) continue;
            // A negative limit means none. With 2, two operations are tried, postponed ones
            // included, and a third that could run sets stopped; if there is no third, the run
            // counts as complete.
            if (stopafter >= 0 && done >= stopafter) {
                stopped = true;
                return outcomes;
            }
            ++done;
            const cardsync::ServerOp& op = *plan.items[i].op;
            cardsync::Outcome& o = outcomes[i];
            const auto item = items_.find(op.href);
            // Works like If-Match: the item must exist and still have the ETag the plan was made
            // with; an empty ETag accepts any version.
            const bool matches =
                item != items_.end() && (op.etag.empty() || item->second.first == op.etag);
            switch (op.kind) {
                case cardsync::ServerOp::create:
                    if (item != items_.end()) {
                        o.postponed = true;
                        // This continues the loop over the phase, not the switch, so a postponed
                        // operation is not marked done.
                        continue;
                    }
                    putraw(op.href, op.vcard);
                    o.etag = items_[op.href].first;
                    break;
                case cardsync::ServerOp::replace:
                    if (!matches) {
                        o.postponed = true;
                        continue;
                    }
                    putraw(op.href, op.vcard);
                    o.etag = items_[op.href].first;
                    break;
                case cardsync::ServerOp::remove:
                    // An item that is already gone counts as removed; only one that changed in the
                    // meantime is postponed.
                    if (item != items_.end() && !matches) {
                        o.postponed = true;
                        continue;
                    }
                    if (item != items_.end()) remove(op.href);
                    break;
            }
            o.done = true;
        }
    }
    return outcomes;
}

std::vector<std::string> MemoryBook::cards() const {
    std::vector<std::string> out;
    for (const auto& [href, item] : items_)
        out.push_back(conversion().cardofvcard(item.second).card);
    // Sorted by text, so that a comparison with cardsof() does not depend on hrefs or deck order.
    std::sort(out.begin(), out.end());
    return out;
}

RunResult run(deck::CardTable& table, cardsync::SyncState& state, MemoryBook& book, int stopafter,
              bool killed) {
    state.book = "memory";
    const cardsync::Listing listing = book.listing(state.token);
    const auto fetched = book.fetch(cardsync::tofetch(state, listing));
    std::vector<std::string> deck;
    // The table numbers its cards from 1.
    for (int k = 1; k <= table.numcards; ++k) deck.emplace_back(table.card(k));
    // The last argument is the room left in the deck.
    const cardsync::Plan plan = cardsync::decide(state, deck, listing, fetched, conversion(),
                                                 MemoryBook::path, deck::maxcards - table.numcards);
    bool stopped = false;
    const auto outcomes = book.execute(plan, stopafter, stopped);
    RunResult result;
    for (const auto& o : outcomes) result.operations += o.done;
    // The server has the operations already, but the table, the token and the ties are as before
    // the run, as when a program dies before it saves. The next run must cope with that.
    if (killed) return result;
    const bool complete = !stopped;
    cardsync::Settled settled = cardsync::settle(table, state, state, plan, outcomes, complete);
    state = std::move(settled.state);
    result.summary = settled.summary;
    return result;
}

deck::CardTable tableof(const std::vector<std::string>& cards) {
    deck::CardTable table;
    std::vector<deck::CardText> texts(cards.begin(), cards.end());
    table.insertall(std::move(texts));
    table.curcard = 1;
    return table;
}

std::vector<std::string> cardsof(const deck::CardTable& table) {
    std::vector<std::string> out;
    for (int k = 1; k <= table.numcards; ++k) out.emplace_back(table.card(k));
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace synctest
