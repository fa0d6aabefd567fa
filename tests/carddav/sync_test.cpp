// Whole synchronisations of a deck with a real Radicale, as `vellumar --sync` runs them, with
// a second client changing the server's side through requests of its own.
#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "deck/deckfile.h"
#include "sync/statefile.h"
#include "syncfixture.h"

using carddavtest::bookcards;
using carddavtest::Cards;
using carddavtest::Deck;
using carddavtest::realisticcards;
using carddavtest::vcardof;
using testsupport::Radicale;

namespace {

// Sets a scratch deck against a live Radicale and checks, after a run, the exit status, the
// printed text and the cards on both sides. The usual course is to make the book, write the deck
// and synchronise once, which leaves a state file in the deck's directory; then one side or both
// are changed and a second run is checked. The helpers turn a card into its contact's path on the
// server, and that path into the UID kept in the state. Decks and books are read back sorted, so
// expected cards are sorted too before comparing.
Cards sorted(Cards c) {
    std::sort(c.begin(), c.end());
    return c;
}

// The contact of a card made by realisticcards(), by its e-mail address.
std::string hrefof(const Radicale& server, const std::string& book, const std::string& card) {
    const std::size_t mail = card.rfind("mail");
    const std::string address = card.substr(mail, card.find('\r', mail) - mail);
    // Matches only the exact form EMAIL;TYPE=INTERNET: with the card's address, so a path has to
    // be looked up before another program's text, which may lack that line, replaces the contact.
    for (const auto& [href, vcard] : server.contents(book))
        if (vcard.find("EMAIL;TYPE=INTERNET:" + address) != std::string::npos) return href;
    throw std::runtime_error("no contact for " + address);
}

// Reads the state file afresh at each call, so it answers with the ties the latest run left. A
// path without one throws instead of giving an empty UID that would end up in a vCard.
std::string uidat(const Deck& deck, const std::string& href) {
    for (const cardsync::Tie& t : cardsync::loadstate(deck.dir()).state.ties)
        if (t.href == href) return t.uid;
    throw std::runtime_error("no tie for " + href);
}

// A macro and not a function, as QVERIFY2 returns from the function it stands in: a failure has to
// end the test itself. The do block keeps r out of the test's own names and makes the whole one
// statement.
#define SYNCED(deck)                                      \
    do {                                                  \
        const Deck::Run r = (deck).sync();                \
        QVERIFY2(r.status == 0, (r.err + r.out).c_str()); \
    } while (0)

}  // namespace

class SyncTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function; a QSKIP here skips the test that would follow, so without
    // Radicale the suite reports skips and not failures.
    void init() {
        if (!Radicale::available()) QSKIP("radicale is not installed");
    }

    void firstsyncsbothways() {
        Radicale server;
        server.makebook("contacts");
        Deck first(server, "contacts");
        const Cards cards = realisticcards(12);
        first.write(cards);
        const Deck::Run r = first.sync();
        QVERIFY2(r.status == 0, r.err.c_str());
        QVERIFY2(r.out.find("Sent to the server: 12 new cards.") != std::string::npos,
                 r.out.c_str());
        QCOMPARE(bookcards(server, "contacts"), sorted(cards));
        // A full book into an empty deck: every card byte for byte.
        Deck second(server, "contacts");
        // This directory has neither deck file nor state, which makes it a first run; a missing
        // deck file beside a state is refused, as alostdeckdeletesnothingontheserver() shows.
        SYNCED(second);
        QCOMPARE(second.cards(), sorted(cards));
        // And again: nothing to do on either side.
        const Deck::Run again = first.sync();
        QVERIFY2(again.out.find("Nothing had changed") != std::string::npos, again.out.c_str());
    }

    void changesoneachside() {
        Radicale server;
        server.makebook("contacts");
        Deck deck(server, "contacts");
        Cards cards = realisticcards(6);
        deck.write(cards);
        SYNCED(deck);

        // There: a contact from another program, one of ours changed by it, one deleted.
        server.put("contacts", "other.vcf",
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:other-1\r\nFN:Zoe Quinn\r\nN:Quinn;Zoe;;;\r\n"
                   "TEL;TYPE=CELL:+1 555 0100\r\nEMAIL:zoe@example.org\r\nEND:VCARD\r\n");
        const std::string changed = hrefof(server, "contacts", cards[1]);
        const std::string gone = hrefof(server, "contacts", cards[2]);
        // put() takes the file name inside the book, the part after the last slash, while
        // request() takes the whole path. The UID stays that of the tie, so this is still the same
        // contact with other text.
        server.put(
            "contacts", changed.substr(changed.rfind('/') + 1),
            "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uidat(deck, changed) +
                "\r\nFN:Mary Johnson\r\nN:Johnson;Mary;;;\r\nNOTE:Moved away\r\nEND:VCARD\r\n");
        server.request("DELETE", gone);
        // Here: one edited, one deleted, one added.
        deck.edit(cards[3], "Garcia, Patricia 3\r\nNew number\t555 0303\r\n");
        // Read after the edit: write() replaces the whole deck file, and a list taken earlier
        // would put the old cards[3] back.
        Cards now = deck.cards();
        now.erase(std::find(now.begin(), now.end(), cards[4]));
        now.push_back("Added, Here\r\n");
        deck.write(now);

        const Deck::Run run = deck.sync();
        QVERIFY2(run.status == 0, (run.err + run.out).c_str());
        const Cards both = deck.cards();
        QCOMPARE(bookcards(server, "contacts"), both);
        QVERIFY(std::count(both.begin(), both.end(), "Added, Here\r\n") == 1);
        QVERIFY(std::find(both.begin(), both.end(), cards[4]) == both.end());
        QVERIFY(std::find(both.begin(), both.end(), cards[2]) == both.end());
        QVERIFY(std::find(both.begin(), both.end(),
                          "Quinn, Zoe\r\nCell\t+1 555 0100\r\nzoe@example.org\r\n") != both.end());
        QVERIFY(std::find(both.begin(), both.end(), "Johnson, Mary\r\nMoved away\r\n") !=
                both.end());
        QVERIFY(std::find(both.begin(), both.end(),
                          "Garcia, Patricia 3\r\nNew number\t555 0303\r\n") != both.end());
        // Six cards at first, one more and one fewer from the server, one fewer and one more from
        // here: 6 + 1 - 1 - 1 + 1 = 6. The two changed cards do not alter the count.
        QCOMPARE(both.size(), std::size_t(6));
    }

    void bothsideschangeonecard() {
        Radicale server;
        server.makebook("contacts");
        Deck deck(server, "contacts");
        deck.write({"Ann\r\nold\r\n"});
        SYNCED(deck);
        const std::string href = server.contents("contacts").begin()->first;
        server.put("contacts", href.substr(href.rfind('/') + 1),
                   vcardof("Ann\r\ntheirs\r\n", cardsync::loadstate(deck.dir()).state.ties[0].uid));
        // edit() also brings the state along, so the new text still belongs to the contact changed
        // above and the run meets one card with two versions.
        deck.edit("Ann\r\nold\r\n", "Ann\r\nmine\r\n");
        const Deck::Run r = deck.sync();
        QVERIFY2(r.out.find("conflict copy") != std::string::npos, r.out.c_str());
        const Cards want = {"Ann\r\nmine\r\n", "Ann (conflict copy)\r\ntheirs\r\n"};
        QCOMPARE(deck.cards(), sorted(want));
        QCOMPARE(bookcards(server, "contacts"), sorted(want));
    }

    void alostdeckdeletesnothingontheserver() {
        Radicale server;
        server.makebook("contacts");
        Deck deck(server, "contacts");
        deck.write(realisticcards(3));
        SYNCED(deck);
        // Only the deck file goes; the state still ties three contacts, which read plainly would
        // mean three deletions to send. The run has to stop with status 1 instead.
        std::filesystem::remove(deck.dir() / deck::deckfilename);
        const Deck::Run r = deck.sync();
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.find("are not deleted on the server") != std::string::npos, r.err.c_str());
        QCOMPARE(server.contents("contacts").size(), std::size_t(3));
        // Without the state, the book comes into a new deck.
        std::filesystem::remove(deck.dir() / cardsync::statefilename);
        SYNCED(deck);
        QCOMPARE(deck.cards(), sorted(realisticcards(3)));
    }

    // The book removed on the server and made again, empty, by a server that lists it whole
    // (as one does that has forgotten the last run's token): the deck's cards stay.
    void anemptiedbookdeletesnothinginthedeck() {
        Radicale server;
        server.makebook("contacts");
        Deck deck(server, "contacts");
        deck.write(realisticcards(3));
        SYNCED(deck);
        QCOMPARE(server.request("DELETE", "/alice/contacts/").status / 100, 2);
        QCOMPARE(deck.sync().status, 1);  // no book there
        server.makebook("contacts");
        // The ties stay and only the token goes, so the next run is given the whole book, finds it
        // empty and misses all three tied contacts.
        cardsync::SyncState state = cardsync::loadstate(deck.dir()).state;
        state.token.clear();
        std::string unsaved;
        QVERIFY2(cardsync::savestate(state, unsaved, deck.dir()), unsaved.c_str());
        const Deck::Run r = deck.sync();
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.find("does not delete them all from the deck") != std::string::npos,
                 r.err.c_str());
        QCOMPARE(r.out, std::string());  // nothing said to be unchanged: the run did not look
        QCOMPARE(deck.cards(), sorted(realisticcards(3)));
        // Without the state, the deck goes to the book afresh.
        std::filesystem::remove(deck.dir() / cardsync::statefilename);
        SYNCED(deck);
        QCOMPARE(server.contents("contacts").size(), std::size_t(3));
        QCOMPARE(deck.cards(), sorted(realisticcards(3)));
    }

    // A contact holding a control character, which the server cannot put into its XML,
    // spoils the list it is in: it and the others of that list are read one by one.
    void acontactthatspoilsthelistisreadonitsown() {
        Radicale server;
        server.makebook("contacts");
        // The literal is split after \x01 because B and e are hex digits and would be read as part
        // of the escape.
        server.put("contacts", "bell.vcf",
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:bell\r\nFN:Ann\x01" "Bell\r\nEND:VCARD\r\n");
        server.put("contacts", "cole.vcf",
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:cole\r\nFN:Cole\r\nEND:VCARD\r\n");
        Deck deck(server, "contacts");
        deck.write({});
        const Deck::Run r = deck.sync();
        QCOMPARE(r.status, 0);
        QCOMPARE(deck.cards(), Cards({"Ann?Bell\r\n", "Cole\r\n"}));
        QVERIFY2(r.out.find("1 card holds less than its contact") != std::string::npos,
                 r.out.c_str());
    }

    void wrongpasswordchangesnothing() {
        Radicale server;
        server.makebook("contacts");
        Deck deck(server, "contacts");
        deck.write({"Ann\r\n"});
        const Deck::Run r = deck.sync("not-it");
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.find("refused the user name or password") != std::string::npos,
                 r.err.c_str());
        QVERIFY(r.err.find("not-it") == std::string::npos);
        QVERIFY(server.contents("contacts").empty());
        QVERIFY(!std::filesystem::exists(deck.dir() / cardsync::statefilename));
    }

    void serverstoppedhalfway() {
        Radicale server;
        server.makebook("contacts");
        Deck deck(server, "contacts");
        const Cards cards = realisticcards(120);
        deck.write(cards);
        // The server goes away once some of the cards are there.
        QTimer watch;
        const auto folder = server.storage() / "collection-root/alice/contacts";
        // The timer can fire only if sync(), which runs in this process, processes events while it
        // waits.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // With an error code the iterator is simply empty when the folder cannot be opened,
            // instead of throwing from inside the event loop.
            std::error_code ec;
            int n = 0;
            for (const auto& e : std::filesystem::directory_iterator(folder, ec))
                n += e.path().extension() == ".vcf";
            // Stopping at 30 of 120 leaves a wide margin: the check comes every 2 ms at best, and
            // more cards may arrive between two checks, but the run must not be finished.
            if (n >= 30) server.stop();
        });
        watch.start(2);
        const Deck::Run r = deck.sync();
        watch.stop();
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.find("stopped half-way") != std::string::npos ||
                     r.err.find("not synchronised") != std::string::npos,
                 r.err.c_str());
        QCOMPARE(deck.cards(), sorted(cards));
        server.start();
        SYNCED(deck);
        QCOMPARE(deck.cards(), sorted(cards));
        // Contacts that arrived before the stop must be recognised by the second run; sent again,
        // they would show here as more than 120 cards.
        QCOMPARE(bookcards(server, "contacts"), sorted(cards));
    }

    void fivethousandcards() {
        Radicale server;
        server.makebook("big");
        // A book of 5003 contacts, as another program filled it.
        std::string file;
        const Cards cards = realisticcards(deck::maxcards + 3);
        for (std::size_t i = 0; i < cards.size(); ++i)
            file += vcardof(cards[i], "big-" + std::to_string(i));
        server.fill("big", file);
        Deck deck(server, "big");
        const Deck::Run r = deck.sync();
        QVERIFY2(r.status == 0, r.err.c_str());
        QVERIFY2(r.out.find("Taken into the deck: 5000 new cards.") != std::string::npos,
                 r.out.c_str());
        QVERIFY2(r.out.find("3 contacts stay on the server only") != std::string::npos,
                 r.out.c_str());
        QCOMPARE(deck.cards().size(), std::size_t(deck::maxcards));
        // Room made here lets two more in, and the deletions reach the server.
        Cards now = deck.cards();
        // The deck falls to 4998 and the book to 5001. Two of the three contacts left out then
        // fit, which fills the deck to 5000 again and leaves 5001 - 5000 = 1 on the server only.
        now.erase(now.begin(), now.begin() + 2);
        deck.write(now);
        const Deck::Run more = deck.sync();
        QVERIFY2(more.out.find("Sent to the server: 2 deleted.") != std::string::npos,
                 more.out.c_str());
        QVERIFY2(more.out.find("Taken into the deck: 2 new cards.") != std::string::npos,
                 more.out.c_str());
        QVERIFY2(more.out.find("1 contact stays on the server only") != std::string::npos,
                 more.out.c_str());
        QCOMPARE(server.contents("big").size(), std::size_t(deck::maxcards + 1));
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(SyncTest)
#include "sync_test.moc"
