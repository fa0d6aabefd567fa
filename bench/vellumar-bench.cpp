// Times the deck's file work against the least the system needs for the same bytes, and the
// printing against drawing the same texts directly, in the same run, and prints one line per
// measure:  NAME: R x floor (A ms vs B ms)
//
//   vellumar-bench [DIR [NAME...]]   works in a new directory inside DIR (default: the current
//                                    one), which should be on the disk a deck would live on;
//                                    takes only the measures named, when any are.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QApplication>

#include "bench/cardwindowbench.h"
#include "bench/measure.h"
#include "bench/startupbench.h"
#include "bench/syncbench.h"
#include "contacts/contactsfile.h"
#include "deck/cardsearch.h"
#include "deck/deckfile.h"
#include "deck/settings.h"
#include "import/bytesource.h"
#include "import/cardfile.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int repetitions = 60;

// 5000 distinct cards of 495 characters: a name line, then address and phone lines.
std::vector<std::string> realisticcards() {
    static const char* first[] = {"James",   "Mary",  "Robert", "Patricia",  "John",    "Jennifer",
                                  "Michael", "Linda", "David",  "Elizabeth", "William", "Barbara",
                                  "Richard", "Susan", "Joseph", "Jessica",   "Thomas",  "Sarah"};
    static const char* last[] = {
        "Smith",     "Johnson",  "Williams",  "Brown",  "Jones",    "Garcia", "Miller",   "Davis",
        "Rodriguez", "Martinez", "Hernandez", "Lopez",  "Gonzalez", "Wilson", "Anderson", "Thomas",
        "Taylor",    "Moore",    "Jackson",   "Martin", "Lee",      "Perez",  "Thompson"};
    static const char* street[] = {"Main St", "Oak Ave", "Maple Dr", "Cedar Ln",
                                   "Elm St",  "Park Rd", "Pine Ct",  "Lake View Blvd"};
    static const char* city[] = {"Springfield, IL 62704", "Portland, OR 97205", "Madison, WI 53703",
                                 "Austin, TX 78701", "Salem, MA 01970"};
    std::mt19937 random(5000);
    auto pick = [&](const auto& list) { return list[random() % std::size(list)]; };
    std::vector<std::string> cards;
    for (int i = 0; i < deck::maxcards; ++i) {
        std::string card = std::string(pick(last)) + ", " + pick(first) + " " +
                           static_cast<char>('A' + random() % 26) + ".\r\n" +
                           std::to_string(100 + random() % 9900) + " " + pick(street) + "\r\n" +
                           pick(city) + "\r\nHome (555) " + std::to_string(100 + random() % 900) +
                           "-" + std::to_string(1000 + i) + "\r\nWork (555) " +
                           std::to_string(100 + random() % 900) + "-" +
                           std::to_string(1000 + random() % 9000) + "\r\nNotes: ";
        while (card.size() < 493)
            card += "birthday in spring, prefers calls after six; "[card.size() % 45];
        card += "\r\n";
        cards.push_back(std::move(card));
    }
    return cards;
}

double milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Times one run of each in every pair; `tidy`, when given, runs untimed after each of them.
void measure(const char* name, const std::function<void()>& ours,
             const std::function<void()>& floor, int times = repetitions,
             const std::function<void()>& tidy = {}) {
    auto timed = [&](const std::function<void()>& run) {
        const auto start = Clock::now();
        run();
        const double ms = milliseconds(Clock::now() - start);
        if (tidy) tidy();
        return ms;
    };
    bench::measurepairs(
        name, [&] { return timed(ours); }, [&] { return timed(floor); }, times);
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "vellumar-bench: %s\n", what.c_str());
    std::exit(1);
}

// Reading the deck file's bytes with one read.
void readfloor(const fs::path& file, std::string& buffer) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || read(fd, buffer.data(), buffer.size()) != static_cast<ssize_t>(buffer.size()))
        fail("cannot read " + file.string());
    close(fd);
}

// The least that makes a new file of these bytes durable.
void writefloor(const fs::path& dir, const std::string& bytes) {
    const fs::path file = dir / "floor";
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        fsync(fd) != 0)
        fail("cannot write " + file.string());
    close(fd);
    const int dirfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0 || fsync(dirfd) != 0) fail("cannot sync " + dir.string());
    close(dirfd);
    unlink(file.c_str());
}

std::string readbytes(const fs::path& file) {
    std::string bytes(fs::file_size(file), '\0');
    readfloor(file, bytes);
    return bytes;
}

// What a settings write does to the file system, with nothing else: the file opened for writing
// (which proves that it may be replaced) and read through that descriptor, then the new bytes
// in a new file beside it, given the old one's permissions and renamed over it.
void replacefloor(const fs::path& temp, const fs::path& file, const std::string& bytes) {
    const int old = open(file.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    if (old < 0 || fstat(old, &st) != 0) fail("cannot open " + file.string());
    std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
    ssize_t n = 0;
    for (std::size_t got = 0; (n = read(old, text.data() + got, text.size() - got)) > 0;)
        got += static_cast<std::size_t>(n);
    if (n < 0 || close(old) != 0) fail("cannot read " + file.string());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        fchmod(fd, st.st_mode & 07777) != 0 || close(fd) != 0 ||
        rename(temp.c_str(), file.c_str()) != 0)
        fail("cannot replace " + file.string());
}

// A Cardfile file ("MGC") of these cards: each card's first line its index line, the rest its
// text, the data in index order after the index.
std::string cardfilebytes(const std::vector<std::string>& cards) {
    auto le16 = [](std::string& out, std::size_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8 & 0xFF));
    };
    std::string header = "MGC", data;
    le16(header, cards.size());
    std::size_t at = 5 + 52 * cards.size();
    for (const std::string& card : cards) {
        const std::size_t eol = card.find("\r\n");
        std::string index = card.substr(0, std::min<std::size_t>(eol, 40));
        index.resize(41, '\0');
        header.append(6, '\0');
        le16(header, at & 0xFFFF);
        le16(header, at >> 16);
        header.push_back('\0');
        header += index;
        const std::string text = card.substr(eol + 2, card.size() - eol - 4);
        std::string entry;
        le16(entry, 0);
        le16(entry, text.size());
        entry += text;
        data += entry;
        at += entry.size();
    }
    return header + data;
}

// Every card of a Cardfile file read as the import reads it.
void readcardfile(const fs::path& file) {
    cardimport::OpenedFile opened = cardimport::openfile(file.string());
    if (!opened.source) fail("cannot open " + file.string());
    auto reader = cardimport::CardfileReader::open(std::move(opened.source));
    auto* cards = std::get_if<cardimport::CardfileReader>(&reader);
    if (!cards) fail("cannot read " + file.string());
    for (int k = 1; k <= cards->count(); ++k)
        if (!std::holds_alternative<cardimport::ImportedCard>(cards->card(k)))
            fail("a card of " + file.string() + " cannot be read");
}

}  // namespace

int main(int argc, char** argv) {
    // The printing needs fonts and a card editor, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 2 && std::string(argv[1]) == "--startup-child")
        return bench::startupchild(argc, argv, argv[2]);
    QApplication app(argc, argv);
    bench::takeonly(std::vector<std::string>(argv + std::min(argc, 2), argv + argc));
    std::string pattern = (fs::path(argc > 1 ? argv[1] : ".") / "vellumar-bench.XXXXXX").string();
    if (!mkdtemp(pattern.data())) fail("cannot make a directory in " + pattern);
    const fs::path dir = fs::absolute(pattern);

    const std::vector<std::string> cards = realisticcards();
    deck::CardTable table;
    table.insertall(std::vector<deck::CardText>(cards.begin(), cards.end()));
    if (!deck::savecards(table, dir).ok) fail("cannot save in " + dir.string());
    const std::string bytes = deck::deckbytes(table);
    std::string buffer(bytes.size(), '\0');

    measure(
        "load5000",
        [&] {
            deck::CardTable loaded;
            if (deck::loadcards(loaded, dir).present == false || loaded.numcards != deck::maxcards)
                fail("load failed");
        },
        [&] { readfloor(dir / deck::deckfilename, buffer); });

    // The deck as the program holds it once it has started: loaded from its file.
    deck::CardTable started;
    if (deck::loadcards(started, dir).present == false || started.numcards != deck::maxcards)
        fail("load failed");
    measure(
        "save5000",
        [&] {
            if (!deck::savecards(started, dir).ok) fail("save failed");
        },
        [&] { writefloor(dir, bytes); });
    // A deck whose every card was made in this run, as an import into an empty deck leaves it:
    // laid out together before its first save.
    {
        deck::CardTable imported;
        imported.insertall(std::vector<deck::CardText>(cards.begin(), cards.end()));
        deck::packcards(imported);
        measure(
            "save5000imported",
            [&] {
                if (!deck::savecards(imported, dir).ok) fail("save failed");
            },
            [&] { writefloor(dir, bytes); });
    }
    // The same cards each where it was made, as a deck edited card by card comes to be: a save
    // gathers them.
    measure(
        "save5000gathered",
        [&] {
            if (!deck::savecards(table, dir).ok) fail("save failed");
        },
        [&] { writefloor(dir, bytes); });
    // What laying them out together costs the import, against one copy of the deck file's
    // bytes into fresh memory; both sides first take a copy of the table to work on.
    measure(
        "pack5000",
        [&] {
            deck::CardTable copy = table;
            deck::packcards(copy);
        },
        [&] {
            deck::CardTable copy = table;
            std::unique_ptr<char[]> block(new char[bytes.size()]);
            std::memcpy(block.get(), bytes.data(), bytes.size());
            if (block[bytes.size() - 1] != '\0') fail("the deck's bytes do not end in a NUL");
        });

    // An edit of one card: it leaves its place, goes back in at its new one, and the deck is
    // written. Alternate between two texts so that every commit changes the deck.
    int round = 0;
    measure(
        "commit5000",
        [&] {
            started.curcard = 2500;
            started.cards[0] = std::string(started.card(2500)) + (round++ % 2 ? "x" : "");
            started.removecard(started.curcard);
            started.insertcard();
            started.deckchanged = true;
            if (!deck::savecards(started, dir).ok) fail("save failed");
        },
        [&] { writefloor(dir, bytes); });

    // A search that finds nothing passes over every card, against one scan of the same bytes.
    const std::string nowhere = "Main Street 99999";
    measure(
        "search5000",
        [&] {
            if (deck::findcard(table, nowhere, 1)) fail("search found a text no card holds");
        },
        [&] {
            if (std::string_view(bytes).find(nowhere) != std::string_view::npos)
                fail("the deck holds the text searched");
        });

    // One resize: every key of the window and font and the current card, in a file that holds
    // all the settings.
    const std::string ini = deck::settingspath(dir.string());
    deck::writeinifile(ini, {}, 1);
    deck::writeport(ini, "/dev/ttyUSB0", deck::DialThrough::modem);
    deck::writereturnaddress(ini, {"Jo Bloggs", "1 High Street", "Leeds", "LS1 1AA"});
    deck::WindowValues resized;
    resized.top = 120;
    resized.left = 230;
    resized.height = 401;
    resized.width = 522;
    deck::writeinifile(ini, resized, 2500);
    const std::string settingsbytes = readbytes(ini);
    measure(
        "settings",
        [&] {
            resized.width ^= 1;  // every write changes the file
            deck::writeinifile(ini, resized, 2500);
        },
        [&] { replacefloor(dir / "floor.ini", ini, settingsbytes); });

    // The deck written out as vCard 3.0, against writing the same bytes to a new file
    // durably; and the file of 5000 contacts read back into card texts, against one read of it.
    {
        const fs::path vcf = dir / "export.vcf";
        const std::string exported = contacts::exportbytes(table, contacts::ExportType::vcard30);
        // There to be read back even when the export is not measured.
        if (!deck::replacefile(vcf, exported).ok) fail("cannot write " + vcf.string());
        measure(
            "export5000",
            [&] {
                if (!deck::replacefile(vcf,
                                       contacts::exportbytes(table, contacts::ExportType::vcard30))
                         .ok)
                    fail("export failed");
            },
            [&] { writefloor(dir, exported); });
        std::string vcfbytes(exported.size(), '\0');
        measure(
            "import5000",
            [&] {
                const contacts::FileBytes file = contacts::readcontactsfile(vcf.string());
                auto cards = contacts::importcards(file.bytes, vcf.string());
                const auto* read = std::get_if<std::vector<contacts::ImportResult>>(&cards);
                if (!read || read->size() != static_cast<std::size_t>(deck::maxcards))
                    fail("import failed");
            },
            [&] { readfloor(vcf, vcfbytes); });
    }

    // The Cardfile reader over a file of 5000 cards, against one read of the file.
    {
        const fs::path crd = dir / "cards.crd";
        const std::string crdbytes = cardfilebytes(cards);
        if (!deck::replacefile(crd, crdbytes).ok) fail("cannot write " + crd.string());
        std::string crdbuffer(crdbytes.size(), '\0');
        measure(
            "cardfile5000", [&] { readcardfile(crd); }, [&] { readfloor(crd, crdbuffer); });
    }

    // The card window with the full deck: its printouts, every card through the walk the
    // Print commands take, against drawing what they drew directly (seconds each, so fewer
    // runs); and moving to another card, from the key or the button to the last picture,
    // against a key typed into a bare editor.
    {
        bench::ShownCardWindow window(dir);
        if (bench::taking("addressbook5000")) {
            bench::ListingBench book(window, dir, bench::ListingBench::addressbook);
            measure(
                "addressbook5000", [&] { book.ours(); }, [&] { book.floor(); }, 5);
        }
        if (bench::taking("listing5000")) {
            bench::ListingBench listing(window, dir, bench::ListingBench::listing);
            measure(
                "listing5000", [&] { listing.ours(); }, [&] { listing.floor(); }, 5);
        }
        bench::MoveBench moves(window);
        bench::measurepairs(
            "findnext5000", [&] { return moves.findnext(); }, [&] { return moves.bare(); }, 40);
        bench::measurepairs(
            "nextcard5000", [&] { return moves.nextcard(); }, [&] { return moves.bare(); }, 40);
    }

    // The card window with the full deck, created, shown and painted: on its own in this
    // process, then as a whole start-up, a new process each time, and again on the desktop's
    // X server when there is one.
    {
        bench::StartupBench startup(dir);
        measure(
            "window5000", [&] { startup.ours(); }, [&] { startup.floor(); }, 20,
            [&] { startup.close(); });
        auto starts = [&](const char* name) {
            bench::measurepairs(
                name, [&] { return startup.startours(); }, [&] { return startup.startfloor(); },
                40);
        };
        starts("startup5000");
        if (!qEnvironmentVariableIsEmpty("DISPLAY") && qgetenv("QT_QPA_PLATFORM") != "xcb") {
            startup.startchildrenon("xcb");
            starts("startup5000xcb");
        }
    }

    // The first synchronisation of the full deck with a local Radicale, against vdirsyncer
    // uploading the same vCards: one run of each, as each takes minutes on this server.
    if (bench::taking("sync5000")) {
        const bench::SyncTimes sync = bench::syncbench(cards, dir);
        if (sync.skipped.empty())
            bench::tell("sync5000", sync.ours / sync.peer, sync.ours, sync.peer);
        else
            std::printf("sync5000: not measured (%s)\n", sync.skipped.c_str());
    }

    fs::remove_all(dir);
    return 0;
}
