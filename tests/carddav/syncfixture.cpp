/*
 * Runs a deck in a scratch directory through the real sync command, inside the test's process, and
 * reads both sides back as sorted card texts that compare with ==. The constructor writes only the
 * account settings; a deck file exists once write() or a sync has made it. Deck, state and
 * settings live in files under dir(), and the methods read them anew, so a test may delete or
 * change those files between calls.
 */
#include "syncfixture.h"

#include <algorithm>
#include <sstream>

#include "deck/cardtable.h"
#include "deck/deckfile.h"
#include "deck/settings.h"
#include "platform/synccommand.h"
#include "sync/contactsconversion.h"
#include "sync/statefile.h"

namespace carddavtest {

Deck::Deck(const testsupport::Radicale& server, const std::string& book) {
    deck::writesyncaccount((dir() / deck::settingsfilename).string(),
                           {server.base() + "/alice/" + book + "/", testsupport::Radicale::user});
}

void Deck::write(const Cards& cards) const {
    std::string bytes;
    for (const std::string& c : cards) bytes += testsupport::record(c);
    testsupport::writefile(dir() / deck::deckfilename, bytes);
}

Cards Deck::cards() const {
    deck::CardTable table;
    deck::loadcards(table, dir());
    Cards out;
    // Cards are numbered from 1. The sort below puts them in plain byte order, which need not be
    // the table's own.
    for (int k = 1; k <= table.numcards; ++k) out.emplace_back(table.card(k));
    std::sort(out.begin(), out.end());
    return out;
}

void Deck::edit(const std::string& from, const std::string& to) const {
    // The old text must be that of a card in the deck, to the byte; of equal cards the first is
    // changed.
    Cards now = cards();
    *std::find(now.begin(), now.end(), from) = to;
    write(now);
    cardsync::StateLoad state = cardsync::loadstate(dir());
    // Carries the tie over to the new text, so the next sync sees an edited card and not one
    // deleted and another added.
    state.state.retext(from, to);
    std::string reason;
    cardsync::savestate(state.state, reason, dir());
}

Deck::Run Deck::sync(const std::string& password) const {
    const std::filesystem::path was = std::filesystem::current_path();
    // The command works on the current directory, which belongs to the whole process, so it is put
    // back afterwards and syncs cannot overlap.
    std::filesystem::current_path(dir());
    std::istringstream in(password + "\n");
    std::ostringstream out, err;
    char a0[] = "vellumar", a1[] = "--sync", a2[] = "--password-stdin";
    char* argv[] = {a0, a1, a2, nullptr};
    Run r;
    r.status = platform::synccommand(3, argv, in, out, err);
    std::filesystem::current_path(was);
    r.out = out.str();
    r.err = err.str();
    return r;
}

std::string vcardof(const std::string& card, const std::string& uid) {
    return cardsync::contactsconversion().vcardofcard(card, uid);
}

Cards bookcards(const testsupport::Radicale& server, const std::string& book) {
    const cardsync::Conversion c = cardsync::contactsconversion();
    Cards out;
    for (const auto& [href, vcard] : server.contents(book)) {
        const cardsync::Conversion::Read read = c.cardofvcard(vcard);
        // An unreadable contact becomes an entry too, so a comparison fails and shows the reason.
        out.push_back(read.ok ? read.card : "unreadable: " + read.problem);
    }
    std::sort(out.begin(), out.end());
    return out;
}

Cards realisticcards(int n, const std::string& tag) {
    static const char* first[] = {"James", "Mary", "Robert", "Patricia", "John", "Linda"};
    static const char* last[] = {"Smith", "Johnson", "Brown", "Garcia", "Miller", "Davis", "Lee"};
    Cards cards;
    for (int i = 0; i < n; ++i) {
        // The names repeat after 42 cards, but the number keeps each card different: 1 gives
        // "Johnson, Mary 1" and 43 gives "Johnson, Mary 43".
        cards.push_back(std::string(last[i % 7]) + ", " + first[i % 6] + " " + tag +
                        std::to_string(i) + "\r\n" + std::to_string(100 + i) +
                        " Main St\r\nSpringfield, IL 62704\r\nHome\t(555) 010-" +
                        std::to_string(1000 + i) + "\r\nmail" + std::to_string(i) +
                        "@example.org\r\n");
    }
    return cards;
}

}  // namespace carddavtest
