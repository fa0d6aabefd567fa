// A process that dies at any moment of a save must leave a whole deck behind: vellumar.db holds
// the old deck or the new one, and vellumar.bak holds a whole deck too. The same for the
// settings file, for an import that adds a file's cards, and for a printout to a file, which is
// the old file, or none, or the new one whole. A deck that loaded only in part is kept whole
// under a name of its own, whenever the process dies.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>

#include <QApplication>
#include <variant>

#include "deck/deckfile.h"
#include "deck/settings.h"
#include "import/cardfile.h"
#include "platform/printer.h"
#include "platform/printjob.h"
#include "platform/warningbox.h"
#include "tests/support/cardfilebytes.h"
#include "tests/support/pdftext.h"
#include "tests/support/scratchdir.h"

namespace {

using deck::CardTable;
using testsupport::ScratchDir;

// Every card of generation g names g, and the deck has a size that depends on g, so a deck
// mixed from two generations or cut short shows.
int cardsof(int generation) {
    return 150 + generation % 100;
}

void makedeck(CardTable& t, int generation) {
    t.release();
    std::vector<std::string> texts;
    for (int i = 0; i < cardsof(generation); ++i)
        texts.push_back(
            "Card " + std::to_string(i) + " of generation " + std::to_string(generation) +
            "\r\n12 Long Street\r\nSpringfield\r\n555-0100\r\n" + std::string(300, '.'));
    t.insertall(std::vector<deck::CardText>(texts.begin(), texts.end()));
}

// The generation of a whole deck file, or -1.
int wholegeneration(const ScratchDir& dir, const char* which) {
    const std::filesystem::path scratch = dir / "check";
    std::filesystem::create_directory(scratch);
    std::filesystem::copy_file(dir / which, scratch / "vellumar.db",
                               std::filesystem::copy_options::overwrite_existing);
    CardTable t;
    const auto report = deck::loadcards(t, scratch);
    if (!report.present || !report.damage.empty() || t.numcards == 0) return -1;
    const std::string first(t.card(1));
    const auto at = first.find("generation ");
    if (at == std::string::npos) return -1;
    const int generation = std::stoi(first.substr(at + 11));
    if (t.numcards != cardsof(generation)) return -1;
    const std::string mark = "of generation " + std::to_string(generation) + "\r\n";
    for (int k = 1; k <= t.numcards; ++k)
        if (t.card(k).find(mark) == std::string_view::npos) return -1;
    return generation;
}

// A deck of 400 cards whose 11th record claims to run past the end: ten cards load.
std::string damageddeck(int round) {
    CardTable t;
    makedeck(t, 1000 + round);
    std::string bytes = deck::deckbytes(t);
    std::size_t at = 0;
    for (int k = 1; k <= 10; ++k) at += 3 + t.card(k).size();
    bytes[at] = '\xFF';
    bytes[at + 1] = '\x7F';
    return bytes;
}

bool kept(const ScratchDir& dir, const std::string& bytes) {
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().starts_with("vellumar.db.damaged-") &&
            testsupport::readfile(e.path()) == bytes)
            return true;
    return false;
}

// Forks a child that runs `body` until it is killed after a number of microseconds drawn from
// `delay`; the last number the child told its pipe (one each time it finished a round) comes
// back in `last`. With `afterfirst` the delay counts from the child's first round, for a body
// whose start-up alone may take longer than the delays.
template <class Body, class Delay>
void killatrandom(std::mt19937& random, Delay& delay, Body body, int& last,
                  bool afterfirst = false) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        body(fds[1]);
        _exit(2);
    }
    close(fds[1]);
    if (afterfirst) {
        int round = 0;
        if (read(fds[0], &round, sizeof round) == sizeof round) last = round;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;
    int round = 0;
    while (read(fds[0], &round, sizeof round) == sizeof round) last = round;
    close(fds[0]);
}

void tell(int fd, int round) {
    if (write(fd, &round, sizeof round) != sizeof round) _exit(4);
}

std::set<std::string> cardset(const ScratchDir& dir, const char* which) {
    const std::filesystem::path scratch = dir / "check";
    std::filesystem::create_directory(scratch);
    std::filesystem::copy_file(dir / which, scratch / "vellumar.db",
                               std::filesystem::copy_options::overwrite_existing);
    CardTable t;
    const auto report = deck::loadcards(t, scratch);
    std::set<std::string> cards;
    if (!report.present || !report.damage.empty()) return cards;
    for (int k = 1; k <= t.numcards; ++k) cards.insert(std::string(t.card(k)));
    return cards;
}

[[noreturn]] void saveforever(const ScratchDir& dir, int pipefd, int generation) {
    CardTable t;
    deck::loadcards(t, dir.path());
    for (;;) {
        makedeck(t, ++generation);
        if (!deck::savecards(t, dir.path()).ok) _exit(3);
        tell(pipefd, generation);
    }
}

TEST(CrashDuringSave, EveryKillLeavesWholeDecks) {
    ScratchDir dir;
    CardTable t;
    for (int g = 0; g < 2; ++g) {
        makedeck(t, g);
        ASSERT_TRUE(deck::savecards(t, dir.path()).ok);
    }
    std::mt19937 random(20261220);
    std::uniform_int_distribution<int> delay(2000, 17000);
    int lastsaved = 1;
    std::string damaged;  // a damaged deck that may still be vellumar.db or vellumar.bak
    for (int kill = 0; kill < 200; ++kill) {
        if (kill % 20 == 7) {
            damaged = damageddeck(kill);
            testsupport::writefile(dir / "vellumar.db", damaged);
        }
        const int from = lastsaved;
        killatrandom(random, delay, [&](int fd) { saveforever(dir, fd, from); }, lastsaved);

        if (!damaged.empty()) {
            // Killed before its first save, the damaged deck is still in place; after it, its
            // copy must be there.
            if (testsupport::readfile(dir / "vellumar.db") == damaged) continue;
            ASSERT_TRUE(kept(dir, damaged)) << "kill " << kill << ": the damaged deck is lost";
            const bool bakdamaged = testsupport::readfile(dir / "vellumar.bak") == damaged;
            if (bakdamaged) {
                ASSERT_GE(wholegeneration(dir, "vellumar.db"), lastsaved) << "kill " << kill;
                lastsaved = wholegeneration(dir, "vellumar.db");
                continue;
            }
            damaged.clear();
        }
        const int db = wholegeneration(dir, "vellumar.db");
        const int bak = wholegeneration(dir, "vellumar.bak");
        ASSERT_GE(db, lastsaved) << "kill " << kill << ": vellumar.db is not whole or is older";
        ASSERT_LE(db, lastsaved + 1) << "kill " << kill;
        ASSERT_GE(bak, 0) << "kill " << kill << ": vellumar.bak is not whole";
        ASSERT_LT(bak, db) << "kill " << kill;
        ASSERT_GE(bak, db - 2) << "kill " << kill;
        lastsaved = db;
    }
}

}  // namespace

// An import adds the cards of a Cardfile file to the deck and saves it; the deck then goes back
// to what it was, and the import comes again. Whenever the process dies, vellumar.db and
// vellumar.bak each hold the deck from before an import or from after it, whole: no card is lost
// and none is half there.
TEST(CrashDuringImport, EveryKillLeavesTheDeckBeforeOrAfter) {
    ScratchDir dir;
    CardTable t;
    makedeck(t, 7);
    ASSERT_TRUE(deck::savecards(t, dir.path()).ok);
    ASSERT_TRUE(deck::savecards(t, dir.path()).ok);
    const std::set<std::string> before = cardset(dir, "vellumar.db");
    std::vector<testsupport::FileCard> filecards;
    for (int i = 0; i < 300; ++i) {
        std::string index = "Imported " + std::to_string(i);
        index.resize(40, '\0');
        filecards.emplace_back(index + '\0', testsupport::mgcdata("12 Long Street\r\nSpringfield"));
    }
    const std::string file = testsupport::cardfile("MGC", filecards);
    std::set<std::string> after = before;
    {
        auto opened = cardimport::CardfileReader::open(
            std::make_unique<cardimport::MemorySource>(file));
        auto& reader = std::get<cardimport::CardfileReader>(opened);
        for (int k = 1; k <= reader.count(); ++k)
            after.emplace(std::get<cardimport::ImportedCard>(reader.card(k)).text);
    }
    ASSERT_EQ(after.size(), before.size() + 300);

    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> delay(1000, 30000);
    int rounds = 0;
    for (int kill = 0; kill < 60; ++kill) {
        killatrandom(random, delay, [&](int fd) {
            for (int round = 1;; ++round) {
                CardTable deck;
                makedeck(deck, 7);
                auto opened = cardimport::CardfileReader::open(
                    std::make_unique<cardimport::MemorySource>(file));
                auto& reader = std::get<cardimport::CardfileReader>(opened);
                std::vector<deck::CardText> imported;
                for (int k = 1; k <= reader.count(); ++k)
                    imported.emplace_back(std::get<cardimport::ImportedCard>(reader.card(k)).text);
                deck.insertall(std::move(imported));
                if (!deck::savecards(deck, dir.path()).ok) _exit(3);
                makedeck(deck, 7);
                if (!deck::savecards(deck, dir.path()).ok) _exit(3);
                tell(fd, round);
            }
        }, rounds);
        for (const char* which : {"vellumar.db", "vellumar.bak"}) {
            const std::set<std::string> cards = cardset(dir, which);
            ASSERT_TRUE(cards == before || cards == after)
                << "kill " << kill << ": " << which << " holds " << cards.size() << " cards";
        }
    }
}

// A printout to a file that is there already, asked and allowed to replace it, again and again:
// whenever the process dies, the file is the last whole printout or the one before, never a
// part, and nothing cut is left beside it. Each kill comes after the child's first printout, at
// a random moment of the next two or so: a printout's time (some 0.3 s under the sanitizers)
// would otherwise decide whether any is made at all.
TEST(CrashDuringPrint, EveryKillLeavesAWholePrintout) {
    ScratchDir dir;
    const std::filesystem::path out = dir / "listing.pdf";
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> delay(0, 600000);
    int printed = 0;
    for (int kill = 0; kill < 30; ++kill) {
        const int first = printed + 1;
        killatrandom(random, delay, [&](int fd) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            int argc = 1;
            char name[] = "print";
            char* argv[] = {name, nullptr};
            QApplication app(argc, argv);
            platform::ScriptedAnswers answers;  // "replace it?" answered yes
            platform::printtofile(platform::Printer(), QString::fromStdString(out.string()));
            for (int round = first;; ++round) {
                platform::PrintJob job("listing", nullptr, dir.path());
                for (int page = 1; page <= 30; ++page) {
                    if (page > 1) job.canvas().newpage();
                    job.canvas().textout(300, 300, "printout " + std::to_string(round));
                    job.canvas().textout(300, 400, "page " + std::to_string(page));
                }
                job.end();
                tell(fd, round);
            }
        }, printed, true);
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            if (e.path().filename() == "check") continue;
            const testsupport::PdfText pdf = testsupport::readpdf(e.path());
            ASSERT_EQ(pdf.pages.size(), 30u) << "kill " << kill << ": " << e.path();
            const std::string mark = pdf.pages.front().words.at(1).text;
            for (const auto& page : pdf.pages)
                ASSERT_EQ(page.words.at(1).text, mark) << "kill " << kill << ": pages of two printouts";
            if (e.path() == out) {
                ASSERT_GE(std::stoi(mark), printed) << "kill " << kill << ": an older printout";
                printed = std::stoi(mark);
            }
        }
    }
    EXPECT_GE(printed, 30);  // a whole printout at least before each kill
}

// The settings are rewritten at every step of a resize: a process that dies in one of those
// writes leaves the whole old file or the whole new one.
TEST(CrashDuringSettingsWrite, EveryKillLeavesAWholeFile) {
    ScratchDir dir;
    const std::string path = deck::settingspath(dir.path().string());
    auto values = [](int generation) {
        return deck::WindowValues{generation, -generation, 300 + generation, 400, {}};
    };
    std::set<std::string> whole;
    for (const int generation : {1, 2}) {
        deck::writeinifile(path, values(generation), generation);
        whole.insert(testsupport::readfile(path));
    }
    std::mt19937 random(20261221);
    std::uniform_int_distribution<int> delay(0, 3000);
    for (int kill = 0; kill < 100; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int generation = 1;; generation = 3 - generation)
                deck::writeinifile(path, values(generation), generation);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500 + delay(random)));
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        ASSERT_TRUE(whole.contains(testsupport::readfile(path))) << "kill " << kill;
    }
}
