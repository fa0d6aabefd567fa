// The commands without a window, run as the main block runs them, in a directory of their own:
// what each writes and prints, the deck's lock, and every way they fail.
#include "commandline/commandline.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "deck/decklock.h"
#include "tests/support/realdeck.h"
#include "tests/support/scratchdir.h"

namespace {

using namespace testsupport;

// Runs single commands through commandline::run() with string streams in place of the terminal, so
// that the exit status and both outputs can be compared word for word. The fixture first makes a
// scratch directory the current one, as the commands look for vellumar.db and relative names
// there; a test then writes raw deck and import files, runs a command and reads the bytes back. In
// the tests here a status of 2 stands for arguments that make no command, and 1 for a command that
// was understood but failed, found nothing or left something out.
struct Ran {
    int status;
    std::string out, err;
};

// The current directory belongs to the whole process, so TearDown() has to restore it; gtest calls
// it before dir_ is destroyed.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        olddir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
    }
    void TearDown() override { std::filesystem::current_path(olddir_); }

    Ran run(std::vector<std::string> args) {
        // Goes in before any pointer is taken: argv points into the strings of args, and an
        // insertion moves them.
        args.insert(args.begin(), "vellumar");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        std::ostringstream out, err;
        // Arguments for which wanted() is false go to the card window, so a command has to pass
        // here before what run() does with it matters.
        EXPECT_TRUE(commandline::wanted(static_cast<int>(argv.size()), argv.data()));
        const int status = commandline::run(static_cast<int>(argv.size()), argv.data(), out, err);
        return {status, out.str(), err.str()};
    }

    void writedeck(const std::vector<std::string>& cards, const char* name = "vellumar.db") {
        std::string bytes;
        for (const std::string& c : cards) bytes += record(c);
        writefile(dir_ / name, bytes);
    }
    std::string deck() const { return readfile(dir_ / "vellumar.db"); }

    ScratchDir dir_;

private:
    std::filesystem::path olddir_;
};

// A deck file's cards, in no particular order: cards equal but for case change places at
// every load, as they always have.
std::vector<std::string> cardsin(const std::string& bytes) {
    std::vector<std::string> cards;
    for (std::size_t pos = 0; pos + 2 <= bytes.size();) {
        // A record is a two-byte length, low byte first, then that many bytes, the last of which
        // is not text. For 2C 01 the length is 0x2C | 0x01 << 8 = 300, so the card has 299
        // characters and the next record starts 302 bytes on. Without the casts a byte of 0x80 or
        // more could be negative and spoil the result.
        const std::size_t l = static_cast<unsigned char>(bytes[pos]) |
                              static_cast<unsigned char>(bytes[pos + 1]) << 8;
        cards.push_back(bytes.substr(pos + 2, l - 1));
        pos += 2 + l;
    }
    std::sort(cards.begin(), cards.end());
    return cards;
}

TEST_F(CommandLineTest, ExportAndImportCarryAWholeDeck) {
    const std::vector<std::string> cards = realisticdeck();
    writedeck(cards);
    std::vector<std::string> sorted = cards;
    std::sort(sorted.begin(), sorted.end());
    for (const char* file : {"out.vcf", "out.csv", "out.vcard"}) {
        SCOPED_TRACE(file);
        const Ran exported = run({"--export", file});
        ASSERT_EQ(exported.status, 0) << exported.err;
        EXPECT_EQ(exported.out, "Exported " + std::to_string(cards.size()) + " cards to " +
                                    file + ".\n");
        EXPECT_EQ(exported.err, "");

        std::filesystem::create_directory(dir_ / "other");
        std::filesystem::current_path(dir_ / "other");
        const Ran imported = run({"--import", std::string("../") + file});
        std::filesystem::current_path(dir_.path());
        ASSERT_EQ(imported.status, 0) << imported.err;
        EXPECT_EQ(imported.out, "Imported " + std::to_string(cards.size()) + " cards from ../" +
                                    file + ".\n");
        EXPECT_EQ(cardsin(readfile(dir_ / "other" / "vellumar.db")), sorted);
        std::filesystem::remove_all(dir_ / "other");
    }
    // A name without an ending is taken as it stands when --format says the type; without --format
    // such a name is refused, as FailuresAreToldAndNothingIsWritten shows.
    EXPECT_EQ(run({"--export", "four", "--format", "vcard4"}).status, 0);
    EXPECT_TRUE(readfile(dir_ / "four").starts_with("BEGIN:VCARD\r\nVERSION:4.0\r\n"));
}

// A file may hold the same contact twice, as a deck may hold a card twice.
TEST_F(CommandLineTest, ImportSkipsCardsTheDeckHolds) {
    writedeck({"Baker, Ann\r\nHome\t555-0100\r\n"});
    writefile(dir_ / "in.vcf",
              "BEGIN:VCARD\r\nFN:Ann Baker\r\nN:Baker;Ann\r\nTEL;TYPE=HOME:555-0100\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nFN:Cole\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Cole\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nFN:Broken\r\n");
    // Four contacts: the first equals the deck's card, the two Coles both go in, since only cards
    // the deck held before the import count as held, and the last is cut off.
    const Ran ran = run({"--import", "in.vcf"});
    EXPECT_EQ(ran.status, 1);  // one could not be read
    EXPECT_EQ(ran.out, "Imported 2 cards from in.vcf.\n1 contact was in the deck already.\n");
    EXPECT_EQ(ran.err,
              "vellumar: 1 contact of in.vcf could not be read; the first was contact 4 "
              "(\"Broken\"): the vCard from line 12 has no END:VCARD before the end of the file\n");
    EXPECT_EQ(deck(), record("Baker, Ann\r\nHome\t555-0100\r\n") + record("Cole\r\n") +
                          record("Cole\r\n"));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "vellumar.bak"));
}

TEST_F(CommandLineTest, ImportIsRefusedWhileVellumarHasTheDeck) {
    writedeck({"Ann\r\n"});
    writefile(dir_ / "in.csv", "Name\r\nBob\r\n");
    {
        // Taken in this same process, and still it keeps the import out. The lock lasts to the end
        // of the block, which is why the import after the block succeeds.
        const deck::DeckLock held({});  // a running Vellumar holds this lock
        ASSERT_EQ(held.state(), deck::DeckLock::State::held);
        const Ran ran = run({"--import", "in.csv"});
        EXPECT_EQ(ran.status, 1);
        EXPECT_NE(ran.err.find("open; close it, then import again"), std::string::npos) << ran.err;
        EXPECT_EQ(deck(), record("Ann\r\n"));
        // A query needs no lock.
        EXPECT_EQ(run({"--query", "ann"}).status, 1);  // no e-mail address, but it ran
    }
    EXPECT_EQ(run({"--import", "in.csv"}).status, 0);
    EXPECT_EQ(deck(), record("Ann\r\n") + record("Bob\r\n"));
}

TEST_F(CommandLineTest, ImportFillsTheDeckAndTellsWhatIsLeftOut) {
    std::vector<std::string> full;
    // 4999 cards leave one place below the limit of 5000: X1 goes in, X2 and X3 are left out, and
    // leaving contacts out makes the status 1.
    for (int i = 0; i < 4999; ++i) full.push_back("C" + std::to_string(i) + "\r\n");
    writedeck(full);
    writefile(dir_ / "in.csv", "Name\r\nX1\r\nX2\r\nX3\r\n");
    const Ran ran = run({"--import", "in.csv"});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out, "Imported 1 card from in.csv.\n");
    EXPECT_EQ(ran.err, "vellumar: the deck is full: 2 contacts were left out\n");
}

TEST_F(CommandLineTest, QueryPrintsAddressesAsMailProgramsReadThem) {
    // The cards are in Windows-1252, where \xc9 is É; queries and output are in UTF-8, so the two
    // have to be converted to be compared and printed.
    writedeck({"Baker, Ann\r\nWork: ann@corp.example\r\nHome\tann@home.example\r\n",
               "\xc9mile Zola\r\nemile@example.fr\r\n", "Cole\r\nno address\r\n",
               // control characters, as a deck written elsewhere may hold: none is printed
               "Dee\x1b]0;title\x07\x81\r\nPrivate\x1b[2J\tdee@example.com\r\n",
               "Fay\r\nTel 555-1234, mail fay@example.com; (work) fay@work.example\r\n"
               "\"Fay D.\" <fay@home.example>\r\n"});
    struct Case {
        const char* text;
        int status;
        std::string out;
    };
    // The first line of output is a summary, then each address follows with the card's name and
    // the words before the address, parted by tabs. Control characters print as a space each: the
    // \x07\x81 after title gives two. In the \x1b[2J case the search still uses the raw character
    // and only the printed query is changed. The last text has no byte in Windows-1252 and matches
    // no card.
    const Case cases[] = {
        {"ANN", 0,
         "Vellumar: 2 addresses for \"ANN\"\nann@corp.example\tBaker, Ann\tWork\n"
         "ann@home.example\tBaker, Ann\tHome\n"},
        {"\xc3\xa9mile", 0,  // "émile" finds "Émile"
         "Vellumar: 1 address for \"\xc3\xa9mile\"\nemile@example.fr\t\xc3\x89mile Zola\t\n"},
        {"cole", 1, "Vellumar: no e-mail address on a card that holds \"cole\"\n"},
        {"dee", 0,
         "Vellumar: 1 address for \"dee\"\ndee@example.com\tDee ]0;title  \tPrivate [2J\n"},
        {"\x1b[2J", 0,
         "Vellumar: 1 address for \" [2J\"\ndee@example.com\tDee ]0;title  \tPrivate [2J\n"},
        {"fay", 0,  // the words before each address, without the punctuation around them
         "Vellumar: 3 addresses for \"fay\"\nfay@example.com\tFay\tmail\n"
         "fay@work.example\tFay\twork\nfay@home.example\tFay\tFay D\n"},
        {"\xe2\x98\xba", 1, "Vellumar: no e-mail address on a card that holds \"\xe2\x98\xba\"\n"},
    };
    const auto before = std::filesystem::last_write_time(dir_ / "vellumar.db");
    for (const Case& c : cases) {
        const Ran ran = run({"--query", c.text});
        EXPECT_EQ(ran.status, c.status) << c.text;
        EXPECT_EQ(ran.out, c.out) << c.text;
    }
    EXPECT_EQ(std::filesystem::last_write_time(dir_ / "vellumar.db"), before);
}

TEST_F(CommandLineTest, AQueryOfADamagedDeckWritesNothing) {
    // A whole record followed by bytes that make up no other: the readable card is still searched
    // and found, hence status 0, while the damage goes to the error output.
    writefile(dir_ / "vellumar.db", record("Ann\r\nann@example.com\r\n") + "\x40\x00" "cut");
    const Ran ran = run({"--query", "ann"});
    EXPECT_EQ(ran.status, 0);
    EXPECT_NE(ran.err.find("is damaged"), std::string::npos) << ran.err;
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
        files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"vellumar.db"});  // no kept copy, no lock file
}

TEST_F(CommandLineTest, FailuresAreToldAndNothingIsWritten) {
    writedeck({"Ann\r\n"});
    writefile(dir_ / "letter.txt", "Dear Ann,\r\nthanks.\r\n");
    std::filesystem::create_directory(dir_ / "folder.vcf");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;  // the start of what is told
    };
    // Status 2 is for command lines refused as written, 1 for commands that met a problem with a
    // file. No vellumar.ini.new-1.csv exists here: its name alone is enough to refuse it. In the
    // last case a toolkit option comes first and must not hide the misspelt one behind it.
    const std::vector<Case> cases = {
        {{"--import", "nosuch.vcf"}, 1, "vellumar: nosuch.vcf cannot be read: No such file"},
        {{"--import", "folder.vcf"}, 1, "vellumar: folder.vcf cannot be read: it is a folder"},
        {{"--import", "/dev/null"}, 1, "vellumar: /dev/null cannot be read: it is not a regular"},
        {{"--import", "letter.txt"}, 1, "vellumar: letter.txt cannot be imported: it is no "},
        {{"--export", "cards"}, 2, "vellumar: name the export cards.vcf"},
        {{"--export", "vellumar.db", "--format", "csv"}, 1, "vellumar: vellumar.db is one of"},
        {{"--export", "vellumar.ini.new-1.csv"}, 1, "vellumar: vellumar.ini.new-1.csv is one of"},
        {{"--export", "folder.vcf"}, 1, "vellumar: the cards could not be exported to"},
        {{"--export", "x.vcf", "--format", "pdf"}, 2, "vellumar: --format is"},
        {{"--query", "a", "--format", "csv"}, 2, "vellumar: --format goes with --export"},
        {{"--import"}, 2, "vellumar: --import needs a file name"},
        {{"--query="}, 2, "vellumar: --query needs a text"},
        {{"--import", "a.vcf", "--export", "b.vcf"}, 2, "vellumar: give one command at a time"},
        {{"--export", "x.vcf", "--bogus"}, 2, "vellumar: unknown argument --bogus"},
        {{"--import", "a.vcf", "extra"}, 2, "vellumar: unknown argument extra"},
        {{"--exprot", "x.vcf"}, 2, "vellumar: unknown option --exprot"},
        {{"--style=fusion", "--exprot"}, 2, "vellumar: unknown option --exprot"},
    };
    const std::string before = deck();
    for (const Case& c : cases) {
        const Ran ran = run(c.args);
        EXPECT_EQ(ran.status, c.status) << c.args[0] << " " << c.args.back();
        EXPECT_TRUE(ran.err.starts_with(c.err)) << ran.err;
        EXPECT_EQ(deck(), before);
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "cards"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "x.vcf"));
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "folder.vcf"));

    // Comes last, because the cases above compare the deck after every run.
    std::filesystem::remove(dir_ / "vellumar.db");
    const Ran none = run({"--export", "x.vcf"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("there is no deck"), std::string::npos) << none.err;
}

TEST_F(CommandLineTest, AnExportKeepsTheDeckPrivate) {
    writedeck({"Ann\r\n"});
    chmod((dir_ / "vellumar.db").c_str(), 0600);
    // With this mask a plainly created file would get 0644, so the 0600 found below must come from
    // the export itself. The mask is the process's, so it is put back afterwards.
    const mode_t old = umask(022);
    EXPECT_EQ(run({"--export", "new.vcf"}).status, 0);
    writefile(dir_ / "shared.csv", "old");
    chmod((dir_ / "shared.csv").c_str(), 0644);
    EXPECT_EQ(run({"--export", "shared.csv"}).status, 0);
    // The target does not exist yet: the export has to create it through the link and leave the
    // link in place.
    std::filesystem::create_symlink("target.vcf", dir_ / "link.vcf");
    EXPECT_EQ(run({"--export", "link.vcf"}).status, 0);
    umask(old);
    auto mode = [&](const char* name) {
        struct stat st {};
        stat((dir_ / name).c_str(), &st);
        return st.st_mode & 0777;
    };
    EXPECT_EQ(mode("new.vcf"), 0600u);     // as private as the deck
    EXPECT_EQ(mode("shared.csv"), 0644u);  // a file replaced keeps its own
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "link.vcf"));  // written through
    EXPECT_NE(readfile(dir_ / "target.vcf").find("FN:Ann"), std::string::npos);
}

TEST_F(CommandLineTest, HelpAndVersion) {
    const Ran help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--query TEXT"), std::string::npos);
    EXPECT_EQ(run({"--version"}).out, "Vellumar v 2.0\n");
    // The toolkit's own options, with one dash or two, are for the card window.
    for (std::vector<std::string> args : {std::vector<std::string>{"vellumar"},
                                          {"vellumar", "-platform", "offscreen"},
                                          {"vellumar", "--platform", "offscreen", "-reverse"},
                                          {"vellumar", "--style=fusion", "-anything"}}) {
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        // Called here directly, as the fixture's run() expects wanted() to be true. An unknown
        // option with one dash, such as -anything, is left to the toolkit, while --exprot with two
        // is refused by commandline::run().
        EXPECT_FALSE(commandline::wanted(static_cast<int>(argv.size()), argv.data()))
            << args.back();
    }
}

}  // namespace
