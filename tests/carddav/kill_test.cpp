// `vellumar --sync` killed at random moments of a run, 50 times, each time over both sides
// changed in every way, then run again: both sides hold the union, nothing lost, nothing twice.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <iostream>
#include <random>
#include <thread>

#include "deck/deckfile.h"
#include "platform/synccommand.h"
#include "sync/merge.h"
#include "sync/statefile.h"
#include "syncfixture.h"

using carddavtest::bookcards;
using carddavtest::Cards;
using carddavtest::Deck;
using carddavtest::realisticcards;
using carddavtest::vcardof;
using testsupport::Radicale;

namespace {

// Set by main before the tests run, so that killedrun can start this same program again. execl
// does not search PATH, so argv[0] must be usable as a path.
const char* self = nullptr;

// The program run in the deck's directory as a process of its own, killed after `delay`;
// whether it was still running then.
bool killedrun(const Deck& deck, std::chrono::microseconds delay) {
    int in[2];
    if (pipe(in) != 0) throw std::runtime_error("pipe");
    const pid_t child = fork();
    if (child == 0) {
        dup2(in[0], 0);
        close(in[1]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        // Replaces the forked copy with a fresh start of the program, which main sends to the sync
        // command. _exit is reached only when that fails, and leaves without running the parent's
        // exit handlers in the child.
        execl(self, self, "--sync-in", deck.dir().c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    const std::string password = std::string(Radicale::password) + "\n";
    if (write(in[1], password.data(), password.size()) < 0) throw std::runtime_error("write");
    // Closing the write end gives the child an end of input after the password line.
    close(in[1]);
    // The delay also covers the child's own start, so a short one kills it before the
    // synchronisation has begun.
    std::this_thread::sleep_for(delay);
    kill(child, SIGKILL);
    int status = 0;
    // A child that has already ended stays a zombie until this call, so the kill above cannot hit
    // another process. Its status then shows a normal exit, and the result is false.
    waitpid(child, &status, 0);
    return WIFSIGNALED(status);
}

// Order is ignored when the sides are compared, but a card held twice still shows.
Cards sorted(Cards c) {
    std::sort(c.begin(), c.end());
    return c;
}

}  // namespace

class KillTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        if (!Radicale::available()) QSKIP("radicale is not installed");
    }

    void killedandrunagain() {
        Radicale server;
        // The fixed seed repeats the sequence of draws; the delays still vary with the time
        // measured in each round.
        std::mt19937 random(19);
        int halfway = 0;
        for (int round = 0; round < 50; ++round) {
            const std::string book = "k" + std::to_string(round);
            server.makebook(book);
            Deck deck(server, book);
            // Ten cards, used by index: 0 and 1 are edited here, 2 on both sides, 3 and 4 there; 5
            // and 6 are deleted there, 7 and 8 here; 9 is left alone.
            const Cards c = realisticcards(10, book + "-");
            deck.write(c);
            const auto started = std::chrono::steady_clock::now();
            QCOMPARE(deck.sync().status, 0);
            // About as long as the run to be killed, which has a little more to do.
            const auto first = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - started);
            // Finds a card's file name, the part of its href after the last slash, and its UID.
            // The lookup goes by the text held after the first run, so it is used before the cards
            // are edited here.
            auto name = [&](const std::string& card) {
                for (const cardsync::Tie& t : cardsync::loadstate(deck.dir()).state.ties)
                    if (t.local == card)
                        return std::pair(t.href.substr(t.href.rfind('/') + 1), t.uid);
                throw std::runtime_error("no tie");
            };
            auto edited = [&](const std::string& card, const char* how) {
                return card.substr(0, card.find('\r')) + " " + how + "\r\n";
            };

            // There: three changed (one of them also here), two deleted, four new.
            for (int k : {2, 3, 4}) {
                const auto [file, uid] = name(c[k]);
                server.put(book, file, vcardof(edited(c[k], "there"), uid));
            }
            for (int k : {5, 6})
                server.request("DELETE", "/alice/" + book + "/" + name(c[k]).first);
            Cards theirs;
            for (int k = 0; k < 4; ++k) {
                theirs.push_back("New There " + book + "-" + std::to_string(k) + "\r\n");
                server.put(book, "there" + std::to_string(k) + ".vcf",
                           vcardof(theirs.back(), "t" + std::to_string(k)));
            }
            // Here: three edited, two deleted, four new.
            for (int k : {0, 1, 2}) deck.edit(c[k], edited(c[k], "here"));
            Cards now = deck.cards();
            for (int k : {7, 8}) now.erase(std::find(now.begin(), now.end(), c[k]));
            Cards mine;
            for (int k = 0; k < 4; ++k)
                mine.push_back("New Here " + book + "-" + std::to_string(k) + "\r\n");
            now.insert(now.end(), mine.begin(), mine.end());
            deck.write(now);

            // Card 2 stands twice, as the deck's version and as the conflict copy of the server's;
            // the four deleted cards are missing. With the new ones that makes 7 + 4 + 4 = 15
            // cards.
            Cards want = {edited(c[0], "here"),
                          edited(c[1], "here"),
                          edited(c[2], "here"),
                          cardsync::conflictcopy(edited(c[2], "there")),
                          edited(c[3], "there"),
                          edited(c[4], "there"),
                          c[9]};
            want.insert(want.end(), theirs.begin(), theirs.end());
            want.insert(want.end(), mine.begin(), mine.end());

            // Draws a delay from 0 to twice the first run's time: 300000 microseconds give 0 to
            // 600000. The added 1 makes the upper end possible and keeps the divisor from being 0.
            halfway +=
                killedrun(deck, std::chrono::microseconds(random() % (2 * first.count() + 1)));
            // Checked before the second run, which writes the deck again: the kill itself must
            // leave a deck that loads whole.
            deck::CardTable table;
            const deck::LoadReport loaded = deck::loadcards(table, deck.dir());
            QVERIFY2(loaded.present && !loaded.partial(), loaded.damage.c_str());

            const Deck::Run again = deck.sync();
            QVERIFY2(again.status == 0, again.err.c_str());
            QCOMPARE(deck.cards(), sorted(want));
            QCOMPARE(bookcards(server, book), sorted(want));
        }
        // A kill after the run's end proves nothing, so at least 20 of the 50 must have hit a
        // running process.
        QVERIFY2(halfway >= 20,
                 qPrintable(QString("only %1 runs were killed before their end").arg(halfway)));
    }
};

int main(int argc, char** argv) {
    self = argv[0];
    // The program is both the test and the command it kills: with "--sync-in" and a directory it
    // synchronises there and runs no tests.
    if (argc == 3 && std::string_view(argv[1]) == "--sync-in") {
        if (chdir(argv[2]) != 0) return 1;
        char a0[] = "vellumar", a1[] = "--sync", a2[] = "--password-stdin";
        // Ends with a null pointer as argv does; the count of 3 leaves it out.
        char* args[] = {a0, a1, a2, nullptr};
        return platform::synccommand(3, args, std::cin, std::cout, std::cerr);
    }
    QCoreApplication app(argc, argv);
    KillTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "kill_test.moc"
