/*
 * Checks what start-up takes from the ini file and what the program puts back into it. Most tests
 * write a small file to path, call read() and compare the result with the designed window, whose
 * values stand in for keys the file lacks. Top decides the course: without a usable one the run
 * counts as the first, the window is placed from the screen size and the defaults are written out.
 * So a test that wants a later run has to put a usable Top in its file. The writers are judged by
 * the exact text they leave, and DirectoryWatch shows which file operations one write makes.
 */
#include "deck/settings.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "deck/profile.h"
#include "tests/support/scratchdir.h"

namespace {

using deck::Pitch;
using deck::ScreenSize;
using deck::WindowValues;
using testsupport::readfile;
using testsupport::ScratchDir;
using testsupport::writefile;

// What a first run writes for the designed window on a 1365 x 743 screen.
constexpr std::string_view firstrunfile =
    "[Position]\n"
    "Top=202\n"
    "Left=450\n"
    "Height=338\n"
    "Width=465\n"
    "\n"
    "[Font]\n"
    "Color=-2147483640\n"
    "Height=-13\n"
    "Name=System\n"
    "Pitch=fpdefault\n"
    "Size=10\n"
    "Style1=\n"
    "Style2=\n"
    "Style3=\n"
    "Style4=\n"
    "\n"
    "[Params]\n"
    "LastCard=1\n"
    "\n"
    "[Comm Port]\n"
    "Port=COM1\n";

// GoogleTest builds a new fixture for each test, so a test may change designed or path without
// affecting the next one, and starts with no settings file.
class Settings : public ::testing::Test {
protected:
    // Uses path and designed as they are at the call, so a test sets them first. On a first run
    // the call also writes the file, const or not.
    deck::StartupSettings read() const { return deck::readsettings(path, designed, screen); }

    // Has to stay above path: members are initialised in the order they are declared, and path is
    // made from dir.
    ScratchDir dir;
    std::string path = deck::settingspath(dir.path().string());
    WindowValues designed;
    // The expected first-run position follows from these numbers: the left edge is (1365 - 465) /
    // 2 = 450, which centres a window 465 wide.
    ScreenSize screen{1365, 743};
};

TEST_F(Settings, FirstRunWithoutFilePlacesTheWindowAndWritesTheDefaults) {
    // Neither number is the expected one, so 202 and 450 below can only have been worked out from
    // the screen, not carried over from the design.
    designed.top = 40;
    designed.left = 50;
    const auto s = read();
    EXPECT_TRUE(s.firstrun);
    EXPECT_EQ(s.window.top, 202);  // 743 / 2 - 169, truncated
    EXPECT_EQ(s.window.left, 450);
    EXPECT_EQ(s.window.height, 338);
    EXPECT_EQ(s.window.width, 465);
    EXPECT_EQ(s.window.font.name, "System");
    EXPECT_EQ(s.lastcard, 1);
    EXPECT_EQ(s.commport, "COM1");
    EXPECT_EQ(s.returnaddress, (std::array<std::string, 4>{}));
    EXPECT_FALSE(s.writefailure);
    // Comparing the whole text also fixes the order of sections and keys, and shows that neither
    // Dial nor a return address is written on a first run.
    EXPECT_EQ(readfile(path), firstrunfile);
}

// A Top of -640, or one that is no number, is a first run: Port is overwritten and the stored
// return address is not loaded (though left in the file).
TEST_F(Settings, UnusableTopIsAFirstRun) {
    for (const char* top : {"-640", "middle"}) {
        SCOPED_TRACE(top);
        writefile(path, std::string("[Position]\nTop=") + top +
                            "\n[Comm Port]\nPort=/dev/ttyS1\n[Return Address]\nLine 1=Jo\n");
        const auto s = read();
        EXPECT_TRUE(s.firstrun);
        EXPECT_EQ(s.window.top, 202);
        EXPECT_EQ(s.commport, "COM1");
        EXPECT_EQ(s.returnaddress[0], "");
        // Opened after read(), so it sees the file as the first run left it. The fallbacks given
        // here, empty and 0, differ from the expected values, so a key that was not written would
        // show.
        deck::ProfileFile ini(path);
        EXPECT_EQ(ini.ReadString("Comm Port", "Port", ""), "COM1");
        EXPECT_EQ(ini.ReadString("Return Address", "Line 1", ""), "Jo");
        EXPECT_EQ(ini.ReadInteger("Font", "Size", 0), 10);
    }
}

TEST_F(Settings, LaterRunReadsEveryKey) {
    designed.font.italic = true;  // styles in the file are added to the designed ones
    // Style2 is empty yet italic stays on from the design, while FSSTRIKEOUT in capitals does not
    // count as fsstrikeout and sets nothing. Top=5 makes this a later run, so the negative Left is
    // taken as it stands.
    writefile(path,
              "[Position]\nTop=5\nLeft=-6\nHeight=700\nWidth=800\n"
              "[Font]\nColor=255\nHeight=-99\nName=Courier New\nPitch=fpfixed\nSize=12\n"
              "Style1=fsbold\nStyle2=\nStyle3=fsunderline\nStyle4=FSSTRIKEOUT\n"
              "[Params]\nLastCard=3\n"
              "[Comm Port]\nPort=/dev/ttyUSB0\nDial=Phone\n"
              "[Return Address]\nLine 1=Jo Bloggs\nLine 2=1 High St\nLine 3=Leeds\nLine 4=LS1\n");
    const auto s = read();
    EXPECT_FALSE(s.firstrun);
    EXPECT_EQ(s.window.top, 5);
    EXPECT_EQ(s.window.left, -6);
    EXPECT_EQ(s.window.height, 700);
    EXPECT_EQ(s.window.width, 800);
    const deck::CardFont& f = s.window.font;
    EXPECT_EQ(f.color, 255);
    EXPECT_EQ(f.height, -13);  // Font/Height is not read
    EXPECT_EQ(f.name, "Courier New");
    EXPECT_EQ(f.pitch, Pitch::fpfixed);
    EXPECT_EQ(f.size, 12);
    EXPECT_TRUE(f.bold);
    EXPECT_TRUE(f.italic);
    EXPECT_TRUE(f.underline);
    EXPECT_FALSE(f.strikeout);
    EXPECT_EQ(s.lastcard, 3);
    EXPECT_EQ(s.commport, "/dev/ttyUSB0");
    EXPECT_EQ(s.dialthrough, deck::DialThrough::phone);
    EXPECT_EQ(s.returnaddress,
              (std::array<std::string, 4>{"Jo Bloggs", "1 High St", "Leeds", "LS1"}));
    EXPECT_FALSE(s.writefailure);
}

// A font size beyond any font's (100000 points, or the largest integer) keeps the current one.
TEST_F(Settings, AnAbsurdFontSizeKeepsTheCurrentOne) {
    // Not the 10 a first run writes, so a result of 9 can only be the designed size.
    designed.font.size = 9;
    for (const char* size : {"100000", "2147483647"}) {
        writefile(path, std::string("[Position]\nTop=50\n[Font]\nSize=") + size + "\n");
        EXPECT_EQ(read().window.font.size, 9) << size;
    }
    // A large but real size still gets through, so the limit lies above 72 and no higher than
    // 100000.
    writefile(path, "[Position]\nTop=50\n[Font]\nSize=72\n");
    EXPECT_EQ(read().window.font.size, 72);
}

TEST_F(Settings, MissingOrUnreadableKeysKeepTheCurrentValues) {
    // The order is top, left, height, width, font; four different numbers show up any mix-up
    // between the fields.
    designed = {11, 12, 13, 14, {}};
    designed.font.name = "Designed";
    designed.font.size = 9;
    designed.font.pitch = Pitch::fpvariable;
    // Each key fails in its own way: Left is no number, Height and Width are absent, Size is
    // empty, and bold is not the word fsbold. Only Top is usable, and it replaces 11 with 50.
    writefile(path, "[Position]\nTop=50\nLeft=abc\n[Font]\nSize=\nStyle1=bold\n");
    const auto before = readfile(path);
    const auto s = read();
    EXPECT_FALSE(s.firstrun);
    EXPECT_EQ(s.window.top, 50);
    EXPECT_EQ(s.window.left, 12);
    EXPECT_EQ(s.window.height, 13);
    EXPECT_EQ(s.window.width, 14);
    EXPECT_EQ(s.window.font.name, "Designed");
    EXPECT_EQ(s.window.font.size, 9);
    EXPECT_EQ(s.window.font.pitch, Pitch::fpvariable);
    EXPECT_FALSE(s.window.font.bold);
    EXPECT_EQ(s.lastcard, 1);
    EXPECT_EQ(s.commport, "COM1");
    EXPECT_EQ(readfile(path), before);  // a later run writes nothing
}

TEST_F(Settings, PitchMustMatchItsWordExactly) {
    // A word that is not accepted leaves this pitch in place, which is why FPFIXED, fixed and the
    // empty value all expect fpvariable.
    designed.font.pitch = Pitch::fpvariable;
    const std::pair<const char*, Pitch> cases[] = {
        {"fpfixed", Pitch::fpfixed},       {"fpdefault", Pitch::fpdefault},
        {"fpvariable", Pitch::fpvariable}, {"FPFIXED", Pitch::fpvariable},
        {"fixed", Pitch::fpvariable},      {"", Pitch::fpvariable},
    };
    for (const auto& [word, pitch] : cases) {
        writefile(path, std::string("[Position]\nTop=1\n[Font]\nPitch=") + word + "\n");
        EXPECT_EQ(read().window.font.pitch, pitch) << word;
    }
}

TEST_F(Settings, PortIsKeptWhole) {
    // Both names are longer than COM1; a reader that kept four characters would turn COM1234 into
    // a different port.
    for (const char* port : {"/dev/ttyUSB0", "COM1234"}) {
        writefile(path, std::string("[Position]\nTop=1\n[Comm Port]\nPort=") + port + "\n");
        EXPECT_EQ(read().commport, port);
    }
}

// A file from before the choice, and one edited by hand, dial through the modem unless they
// plainly say Phone.
TEST_F(Settings, DialThroughIsTheModemUnlessItSaysPhone) {
    using deck::DialThrough;
    // The empty line stands for a file without the key. Case and blanks round the word do not
    // matter, but the whole word must match: Phones is not Phone.
    const std::pair<const char*, DialThrough> cases[] = {
        {"", DialThrough::modem},
        {"Dial=Modem\n", DialThrough::modem},
        {"Dial=Phone\n", DialThrough::phone},
        {"dial = phone \n", DialThrough::phone},
        {"Dial=\n", DialThrough::modem},
        {"Dial=Phones\n", DialThrough::modem},
        {"Dial=1\n", DialThrough::modem},
    };
    for (const auto& [line, through] : cases) {
        // The line goes last because it belongs to the section still open there, [Comm Port].
        writefile(path, std::string("[Position]\nTop=1\n[Comm Port]\nPort=COM2\n") + line);
        EXPECT_EQ(read().dialthrough, through) << line;
    }
}

TEST_F(Settings, WriteInifileWritesWindowFontAndCard) {
    WindowValues values{-3, 20, 400, 500, {}};
    values.font.name = "DejaVu Sans Mono";
    values.font.height = -16;
    values.font.size = 12;
    values.font.pitch = Pitch::fpvariable;
    values.font.bold = true;
    values.font.strikeout = true;
    deck::writeinifile(path, values, 0);
    // No file existed before, so this is all that writeinifile produces by itself: it adds no
    // [Comm Port] section, and styles that are off are written as empty keys.
    EXPECT_EQ(readfile(path),
              "[Position]\nTop=-3\nLeft=20\nHeight=400\nWidth=500\n\n"
              "[Font]\nColor=-2147483640\nHeight=-16\nName=DejaVu Sans Mono\nPitch=fpvariable\n"
              "Size=12\nStyle1=fsbold\nStyle2=\nStyle3=\nStyle4=fsstrikeout\n\n"
              "[Params]\nLastCard=0\n");

    // What was written comes back, whatever the window's designed values are.
    values.font.italic = true;
    values.font.underline = true;
    values.font.color = 0x00336699;
    deck::writeinifile(path, values, 4);
    // Top=-3 is negative but usable, so this is a later run; a first run would give 202 instead.
    // The font height is not compared, since reading ignores that key.
    const auto s = read();
    EXPECT_EQ(s.window.top, values.top);
    EXPECT_EQ(s.window.left, values.left);
    EXPECT_EQ(s.window.height, values.height);
    EXPECT_EQ(s.window.width, values.width);
    EXPECT_EQ(s.window.font.color, values.font.color);
    EXPECT_EQ(s.window.font.name, values.font.name);
    EXPECT_EQ(s.window.font.pitch, values.font.pitch);
    EXPECT_EQ(s.window.font.size, values.font.size);
    EXPECT_TRUE(s.window.font.bold && s.window.font.italic && s.window.font.underline &&
                s.window.font.strikeout);
    EXPECT_EQ(s.lastcard, 4);
}

// Where the desktop places the window, the stored position is left in the file as it stands,
// even where it is no number; a file without one gets none.
TEST_F(Settings, WriteInifileCanKeepThePosition) {
    const WindowValues values{-3, 20, 400, 500, {}};
    writefile(path, "[Position]\nTop=120\nLeft= abc \nHeight=1\nWidth=2\n");
    // Height and Width change from 1 and 2 to 400 and 500, while the -3 and 20 in values must not
    // reach the file. Even the blanks round abc have to survive.
    deck::writeinifile(path, values, 2, deck::Position::keep);
    EXPECT_TRUE(readfile(path).starts_with(
        "[Position]\nTop=120\nLeft= abc \nHeight=400\nWidth=500\n\n[Font]\n"))
        << readfile(path);
    writefile(path, "[Params]\nLastCard=1\n");
    deck::writeinifile(path, values, 2, deck::Position::keep);
    EXPECT_EQ(readfile(path).find("Top="), std::string::npos);
    EXPECT_EQ(readfile(path).find("Left="), std::string::npos);
}

// What happened to the files of a directory while it was watched.
class DirectoryWatch {
public:
    // Without IN_NONBLOCK, events() would hang once the queue was empty; with it, read() fails at
    // that point and ends the loop.
    explicit DirectoryWatch(const std::filesystem::path& dir)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // Only the arriving side of a rename is watched, so a file renamed within the directory
        // gives one line, under its new name.
        inotify_add_watch(fd_, dir.c_str(), IN_OPEN | IN_MODIFY | IN_MOVED_TO | IN_CREATE);
    }
    ~DirectoryWatch() { close(fd_); }
    // A copy would hold the same descriptor and close it a second time.
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;

    // One line per event: "open vellumar.ini", "modify vellumar.ini.new-123", ...
    std::vector<std::string> events() {
        // Each call empties the queue, so the result covers what happened since the previous call.
        // The kernel merges identical events that follow one another while the first is still
        // unread, so one line can stand for several.
        std::vector<std::string> seen;
        // The bytes are read in place as inotify_event, so the buffer needs that type's alignment.
        alignas(inotify_event) char buffer[8192];
        ssize_t n;
        while ((n = read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                const char* what = e->mask & IN_OPEN     ? "open"
                                   : e->mask & IN_MODIFY ? "modify"
                                   : e->mask & IN_CREATE ? "create"
                                                         : "moved to";
                // An event on the watched directory itself carries no name; len is then 0 and the
                // name must not be used.
                seen.push_back(std::string(what) + " " + (e->len ? e->name : ""));
                // Records vary in size: len counts the name with its padding, so the next header
                // starts that far beyond this one. The kernel hands over whole records only, so p
                // lands exactly on the end.
                p += sizeof(inotify_event) + e->len;
            }
        }
        return seen;
    }

private:
    int fd_;
};

// All the keys of a resize in one read of the file and one new file renamed over it; the
// lines the program does not own stay as they were.
TEST_F(Settings, WriteInifileReadsOnceAndReplacesTheFileOnce) {
    const std::string byhand =
        "; kept by hand\r\n[Position]\r\nTop=1\r\n  Monitor = left \r\n\r\n[Mine]\r\nx=y\r\n";
    // Written before the watch begins, so that the test's own write is not among the events.
    writefile(path, byhand);
    DirectoryWatch watch(dir.path());
    deck::writeinifile(path, WindowValues{7, 8, 300, 400, {}}, 2);
    // The writer runs in this process, so its process number is the one in the temporary file's
    // name.
    const std::string temp = "vellumar.ini.new-" + std::to_string(getpid());
    EXPECT_EQ(watch.events(),
              (std::vector<std::string>{"open vellumar.ini", "create " + temp, "open " + temp,
                                        "modify " + temp, "moved to vellumar.ini"}));
    // Top changes where it stands, the missing keys follow the last line of their section ahead of
    // the blank one, and missing sections go to the end. The new lines take the file's CR LF
    // endings.
    EXPECT_EQ(readfile(path),
              "; kept by hand\r\n[Position]\r\nTop=7\r\n  Monitor = left \r\nLeft=8\r\n"
              "Height=300\r\nWidth=400\r\n\r\n[Mine]\r\nx=y\r\n\r\n[Font]\r\nColor=-2147483640\r\n"
              "Height=-13\r\nName=System\r\nPitch=fpdefault\r\nSize=10\r\nStyle1=\r\nStyle2=\r\n"
              "Style3=\r\nStyle4=\r\n\r\n[Params]\r\nLastCard=2\r\n");
    // The start-up read reads the file once too.
    read();
    EXPECT_EQ(watch.events(), std::vector<std::string>{"open vellumar.ini"});
}

TEST_F(Settings, SingleWritersChangeOnlyTheirKeys) {
    // A first run, called for its side effect: it creates the file that the writers then change.
    read();
    deck::writelastcard(path, 7);
    deck::writeport(path, "/dev/ttyACM0", deck::DialThrough::phone);
    deck::writereturnaddress(path, {"Jo", "", "Leeds", "LS1 1AA"});
    std::string expected(firstrunfile);
    // 10 and, below, 9 are the lengths of the texts replaced, LastCard=1 and Port=COM1; change
    // them together with the search text.
    expected.replace(expected.find("LastCard=1"), 10, "LastCard=7");
    expected.replace(expected.find("Port=COM1"), 9, "Port=/dev/ttyACM0\nDial=Phone");
    // The new section goes at the end after a blank line, and the empty second line is still
    // written as a key.
    expected += "\n[Return Address]\nLine 1=Jo\nLine 2=\nLine 3=Leeds\nLine 4=LS1 1AA\n";
    EXPECT_EQ(readfile(path), expected);
}

TEST_F(Settings, UnwritableFirstRunReportsAndStillPlacesTheWindow) {
    // With a plain file where a directory is needed, the write fails even for root, whom
    // permission bits would not stop.
    writefile(dir / "plain", "a file, not a directory");
    path = deck::settingspath((dir / "plain").string());
    const auto s = read();
    EXPECT_TRUE(s.firstrun);
    EXPECT_EQ(s.window.top, 202);
    EXPECT_EQ(s.window.left, 450);
    EXPECT_EQ(s.window.height, 338);
    EXPECT_EQ(s.window.width, 465);
    EXPECT_EQ(s.lastcard, 1);
    EXPECT_EQ(s.commport, "COM1");
    // Start-up hands the failure back as text rather than throwing, so the window can still open;
    // the single writers throw instead, as the next test checks.
    EXPECT_EQ(s.writefailure, "Unable to write to " + path);
}

TEST_F(Settings, WritersRaiseWhenRefused) {
    path = dir.path().string();  // a directory cannot be written as a file
    // The lambdas capture by reference and so use the path set just above. Each has a type of its
    // own, which std::function lets one array hold.
    const std::function<void()> writers[] = {
        [&] { deck::writeinifile(path, designed, 1); },
        [&] { deck::writelastcard(path, 1); },
        [&] { deck::writeport(path, "COM2", deck::DialThrough::modem); },
        [&] { deck::writereturnaddress(path, {}); },
    };
    for (const auto& write : writers) EXPECT_THROW(write(), deck::ProfileWriteError);
}

}  // namespace
