/*
 * Checks the INI code at two levels: functions that look up, change and parse text, driven by
 * tables of cases, and ProfileFile, which works on files in a scratch directory. The file tests
 * cover what is kept of a hand-edited file, how a replacement treats permission bits and symbolic
 * links, and how refused or short writes are told. Some of them change the umask, a resource limit
 * or a signal's handling, which belong to the whole process, so the old state is put back
 * afterwards.
 */
#include "deck/profile.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "tests/support/scratchdir.h"

namespace {

using deck::ProfileFile;
using deck::profileinteger;
using deck::profilelookup;
using deck::profileupdate;
using deck::ProfileWriteError;
using testsupport::readfile;
using testsupport::ScratchDir;
using testsupport::writefile;

// The text with every "\n" turned into the given line end.
std::string withends(std::string_view text, std::string_view eol) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += eol;
        } else {
            out += c;
        }
    }
    return out;
}

// The parameter is the line end of the file under test, so the tests on this fixture run once for
// LF files and once for CRLF files.
class ProfileFileTest : public ::testing::TestWithParam<const char*> {
protected:
    std::string eol() const { return GetParam(); }
    ScratchDir dir;
    // Built from dir, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    std::string path = (dir / "test.ini").string();
};

// Hand-written text: comments, odd spacing, a line that is no key, and a second [position]
// section that lookups never reach.
constexpr std::string_view handwritten =
    "; written by hand\n"
    "[Position]\n"
    "  Top = 10 \n"
    "Left=$1F\n"
    "just a note\n"
    "\n"
    "[Font]\n"
    "\tName\t=\tSystem\n"
    "\n"
    " [ position ] trailing\n"
    "Height=99\n";

TEST_P(ProfileFileTest, WritesChangeOnlyTheirValue) {
    writefile(path, withends(handwritten, eol()));
    ProfileFile ini(path);
    EXPECT_EQ(ini.ReadInteger("Position", "Top", -1), 10);
    EXPECT_EQ(ini.ReadInteger("Position", "Left", -1), 31);
    EXPECT_EQ(ini.ReadInteger("Position", "Height", -1), -1);
    EXPECT_EQ(ini.ReadString("Font", "Name", ""), "System");

    ini.WriteInteger("Position", "Top", 7);
    ini.WriteString("position", "LEFT", "a, b; \"c\" & \\d");
    ini.WriteInteger("Position", "Height", -5);
    ini.WriteString("Font", "Name", "Arial Narrow");
    // A replaced line keeps everything up to and including its equals sign and loses the blanks
    // around the old value, so "  Top = 10 " becomes "  Top =7". Height is missing from the first
    // section, so it is added after that section's last line that is not blank, and the 99 further
    // down stays.
    EXPECT_EQ(readfile(path), withends("; written by hand\n"
                                       "[Position]\n"
                                       "  Top =7\n"
                                       "Left=a, b; \"c\" & \\d\n"
                                       "just a note\n"
                                       "Height=-5\n"
                                       "\n"
                                       "[Font]\n"
                                       "\tName\t=Arial Narrow\n"
                                       "\n"
                                       " [ position ] trailing\n"
                                       "Height=99\n",
                                       eol()));
    EXPECT_EQ(ini.ReadString("Position", "Left", ""), "a, b; \"c\" & \\d");
    EXPECT_EQ(ini.ReadInteger("Position", "Height", 0), -5);
}

TEST_P(ProfileFileTest, NewKeysAndSectionsFollowTheFilesLineEnds) {
    // The text stops in the middle of a line: y=2 has no line end and must be given one before k=w
    // can follow it.
    writefile(path, withends("[A]\nx=1\n\n[B]\ny=2", eol()));
    ProfileFile ini(path);
    ini.WriteString("A", "k", "v");
    ini.WriteString("B", "k", "w");
    ini.WriteString("C", "k", "z");
    EXPECT_EQ(readfile(path), withends("[A]\nx=1\nk=v\n\n[B]\ny=2\nk=w\n\n[C]\nk=z\n", eol()));
}

INSTANTIATE_TEST_SUITE_P(LineEnds, ProfileFileTest, ::testing::Values("\n", "\r\n"),
                         [](const auto& info) {
                             // Going through std::string compares the characters; two const char
                             // pointers would be compared by address.
                             return std::string(info.param) == "\n" ? "LF" : "CRLF";
                         });

TEST(ProfileFile, FirstWriteCreatesTheFile) {
    ScratchDir dir;
    const std::string path = (dir / "new.ini").string();
    ProfileFile ini(path);
    EXPECT_EQ(ini.ReadString("Comm Port", "Port", "COM1"), "COM1");
    EXPECT_EQ(ini.ReadInteger("Position", "Top", -640), -640);
    ini.WriteString("Comm Port", "Port", "/dev/ttyUSB0");
    ini.WriteInteger("Position", "Top", -2147483647 - 1);
    EXPECT_EQ(readfile(path), "[Comm Port]\nPort=/dev/ttyUSB0\n\n[Position]\nTop=-2147483648\n");
}

TEST(ProfileFile, ReadsCutLongTextTo1023Characters) {
    ScratchDir dir;
    const std::string path = (dir / "long.ini").string();
    const std::string exact(1023, 'a');
    // The second value is 1026 characters long, so the read has to drop its last three, bcd; the
    // first is exactly at the limit and comes back whole.
    writefile(path, "[A]\nexact=" + exact + "\nlong=" + exact + "bcd\nnumber=" + exact + "1\n");
    ProfileFile ini(path);
    EXPECT_EQ(ini.ReadString("A", "exact", ""), exact);
    EXPECT_EQ(ini.ReadString("A", "long", ""), exact);
    EXPECT_EQ(ini.ReadString("A", "missing", "default"), "default");
    EXPECT_EQ(ini.ReadInteger("A", "number", 5), 5);
}

TEST(ProfileFile, IntegerReadsFallBackOnValuesThatAreNoNumber) {
    ScratchDir dir;
    const std::string path = (dir / "n.ini").string();
    writefile(path, "[N]\ncolor=$80000008\njunk=12px\nempty=\n");
    ProfileFile ini(path);
    // Hexadecimal covers the full 32 bits and wraps into the signed range: 0x80000008 is
    // 2147483656, and less 4294967296 that is -2147483640.
    EXPECT_EQ(ini.ReadInteger("N", "color", 0), -2147483640);
    EXPECT_EQ(ini.ReadInteger("N", "junk", 3), 3);
    EXPECT_EQ(ini.ReadInteger("N", "empty", 4), 4);
    EXPECT_EQ(ini.ReadInteger("N", "absent", 5), 5);
}

TEST(ProfileFile, RefusedWritesRaiseAndLeaveTheTargetAlone) {
    ScratchDir dir;
    writefile(dir / "plain", "not a directory");
    std::filesystem::create_directory(dir / "folder");
    // Both fail for root too, unlike a read-only directory.
    for (const auto& target : {dir / "plain" / "x.ini", dir / "folder"}) {
        SCOPED_TRACE(target);
        ProfileFile ini(target.string());
        // A target that cannot be read as a file gives the default, just as a missing one does;
        // only the write raises.
        EXPECT_EQ(ini.ReadString("A", "k", "default"), "default");
        try {
            ini.WriteString("A", "k", "v");
            // Reached only when nothing was thrown; without it a write that went through would let
            // the test pass.
            ADD_FAILURE() << "the write went through";
        } catch (const ProfileWriteError& e) {
            EXPECT_STREQ(e.what(), ("Unable to write to " + target.string()).c_str());
        }
    }
    EXPECT_EQ(readfile(dir / "plain"), "not a directory");
    EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
}

// A file size limit makes a write come up short, for root as well. Held only around the write,
// so that the test's own output is not cut.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Has to come before the limit is set: going over the limit raises SIGXFSZ, which by
        // default ends the process. Once the signal is ignored, the write fails with an error that
        // the code under test can report.
        oldhandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        // Only the soft limit is lowered. The hard one stays as it was, so the destructor may
        // raise the soft limit again without privileges.
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        // The limit goes first, so the signal is still ignored for as long as the small limit
        // holds.
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldhandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t oldhandler_ = SIG_DFL;
};

TEST(ProfileFile, ShortWriteRaises) {
    ScratchDir dir;
    const std::string path = (dir / "full.ini").string();
    ProfileFile ini(path);
    std::string raised;
    {
        // The new file would take 115 bytes, 10 for the header line, 4 for Key=, 100 for the value
        // and 1 for the line end, so the write is cut off at 16.
        FileSizeLimit limit(16);
        try {
            ini.WriteString("Section", "Key", std::string(100, 'x'));
        } catch (const ProfileWriteError& e) {
            raised = e.what();
        }
    }
    EXPECT_EQ(raised, "Unable to write to " + path);
}

// How a write replaces the file: beside it, renamed over it, with its permission bits, through
// a symbolic link, and never over a file that may not be written.
class ProfileReplace : public ::testing::Test {
protected:
    // Uses lstat, so a symbolic link is reported as itself and not as what it points to. The
    // result holds the file type as well as the permission bits, so callers mask it with 07777 or
    // ask S_ISLNK.
    mode_t modeof(const std::filesystem::path& file) const {
        struct stat st {};
        EXPECT_EQ(lstat(file.c_str(), &st), 0) << file;
        return st.st_mode;
    }
    // Nothing is left beside the file.
    void expectonly(std::initializer_list<const char*> names) const {
        std::set<std::string> left, expected(names.begin(), names.end());
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            left.insert(entry.path().filename().string());
        EXPECT_EQ(left, expected);
    }

    ScratchDir dir;
    std::string path = (dir / "test.ini").string();
};

TEST_F(ProfileReplace, KeepsThePermissionBits) {
    writefile(path, "[A]\nk=1\n");
    for (const mode_t mode : {0600, 0640, 0664, 0604}) {
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        // Writing the mode itself gives each round a new value to store. Under a umask of 022 the
        // round with 0664 tells most: a file merely created with that mode would come out as 0644.
        ProfileFile(path).WriteInteger("A", "k", static_cast<int>(mode));
        EXPECT_EQ(modeof(path) & 07777, mode);
    }
    expectonly({"test.ini"});
    // A new file gets what the umask leaves of rw for everyone.
    const mode_t mask = umask(027);
    // Of 0666 the umask 027 takes the group's write bit and all the bits of others, which leaves
    // 0640.
    ProfileFile((dir / "new.ini").string()).WriteString("A", "k", "v");
    umask(mask);
    EXPECT_EQ(modeof(dir / "new.ini") & 07777, 0640u);
}

TEST_F(ProfileReplace, WritesThroughSymbolicLinks) {
    std::filesystem::create_directory(dir / "real");
    writefile(dir / "real" / "settings.ini", "; mine\n[A]\nk=1\n");
    std::filesystem::create_symlink("real/settings.ini", dir / "middle.ini");
    std::filesystem::create_symlink(dir / "middle.ini", path);  // a link to a link
    ProfileFile(path).WriteString("A", "k", "2");
    // Both links must survive: renaming a new file over the given path would put a plain file in
    // the link's place and leave the real one unchanged.
    EXPECT_TRUE(S_ISLNK(modeof(path)));
    EXPECT_TRUE(S_ISLNK(modeof(dir / "middle.ini")));
    EXPECT_EQ(readfile(dir / "real" / "settings.ini"), "; mine\n[A]\nk=2\n");
    // One entry means that no temporary file was left beside the real file either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "real"), {}), 1);

    // A link to a file not there yet: the file is made where the link leads.
    std::filesystem::create_symlink("real/later.ini", dir / "dangling.ini");
    ProfileFile((dir / "dangling.ini").string()).WriteString("A", "k", "3");
    EXPECT_TRUE(S_ISLNK(modeof(dir / "dangling.ini")));
    EXPECT_EQ(readfile(dir / "real" / "later.ini"), "[A]\nk=3\n");

    // Links that lead round in circles are refused.
    std::filesystem::create_symlink("loop2.ini", dir / "loop1.ini");
    std::filesystem::create_symlink("loop1.ini", dir / "loop2.ini");
    EXPECT_THROW(ProfileFile((dir / "loop1.ini").string()).WriteString("A", "k", "4"),
                 ProfileWriteError);
}

// Runs `body` in a child process as the unprivileged user nobody, where permission bits bind;
// its exit status is the result.
int asnobody(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        // Groups go first and the user last, because a process that has given up root may no
        // longer change its groups. When the tests do not run as root, the ids stay as they are
        // and the body runs as the current user.
        if (getuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                              setresuid(65534, 65534, 65534) != 0))
            _exit(100);
        // _exit ends the child on the spot, so it neither goes on with the remaining tests nor
        // runs the destructors of objects copied from the parent.
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // 101 stands for a child that did not exit by itself and 100 for a failed change of user, so a
    // body should return other values. An exit status holds no more than 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

// A file the user may not write to is told as refused and left as it is, though the directory
// would let a new file be renamed over it; the same for one that may not be read.
TEST_F(ProfileReplace, LeavesAFileThatMayNotBeWritten) {
    // Lets the other user create and rename files here, so that the directory gives no reason for
    // a refusal.
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    for (const mode_t mode : {0444, 0222}) {
        SCOPED_TRACE(mode);
        writefile(path, "[A]\nk=1\n");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        // Checks made in the child would not reach the parent's test result, so the outcome
        // travels as the exit status: 0 for refused, 1 for written.
        const int result = asnobody([&] {
            try {
                ProfileFile(path).WriteString("A", "k", "2");
                return 1;
            } catch (const ProfileWriteError&) {
                return 0;
            }
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(readfile(path), "[A]\nk=1\n");
        EXPECT_EQ(modeof(path) & 07777, mode);
        expectonly({"test.ini"});
        std::filesystem::remove(path);
    }
}

TEST_F(ProfileReplace, SeveralKeysInOneReplacement) {
    writefile(path, "; by hand\r\n[Position]\r\nTop=1\r\nOdd = line \r\n[Other]\r\nx=y\r\n");
    deck::ProfileWrites writes;
    writes.WriteInteger("Position", "Top", 5);
    writes.WriteInteger("Position", "Left", 6);
    writes.WriteString("Font", "Name", "Arial");
    writes.WriteInteger("Position", "Top", 7);  // a later write of a key wins
    ProfileFile(path).write(writes);
    // Top is changed where it stands, and Left joins the end of [Position] after the Odd line,
    // whose blanks are untouched. [Font] is new, so it comes last after a blank line, with CRLF
    // like the rest.
    EXPECT_EQ(readfile(path),
              "; by hand\r\n[Position]\r\nTop=7\r\nOdd = line \r\nLeft=6\r\n[Other]\r\nx=y\r\n"
              "\r\n[Font]\r\nName=Arial\r\n");
    expectonly({"test.ini"});
}

struct LookupCase {
    const char* name;
    const char* text;
    const char* section;
    const char* key;
    std::optional<std::string_view> value;
};

class Lookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(Lookup, FindsTheFirstMatchingKey) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(profilelookup(c.text, c.section, c.key), c.value);
}

// Section and key names ignore case and outer blanks, but blanks inside them count. Only the first
// section of a name is searched: in FirstSectionWins [a] repeats [A], so its k stays unseen. A
// value starts after the first equals sign and is taken literally apart from its outer blanks, so
// "k = a=b" gives a=b.
INSTANTIATE_TEST_SUITE_P(
    Profile, Lookup,
    ::testing::Values(LookupCase{"CaseOfNames", "[FONT]\nNAME=x\n", "font", "name", "x"},
                      LookupCase{"BlanksAroundNames", " [ Font ] \n  name = Arial Narrow \n",
                                 "Font", "Name", "Arial Narrow"},
                      LookupCase{"Tabs", "\t[Font]\t\n\tName\t=\tx\t\n", "Font", "Name", "x"},
                      LookupCase{"BlankInsideKey", "[Return Address]\nLine 1=x\n", "Return Address",
                                 "Line 1", "x"},
                      LookupCase{"BlankInsideKeyCounts", "[Return Address]\nLine1=x\n",
                                 "Return Address", "Line 1", std::nullopt},
                      LookupCase{"LiteralValue", "[A]\nk=\"q\" ; no comment, a\\b & c\n", "A", "k",
                                 "\"q\" ; no comment, a\\b & c"},
                      LookupCase{"FirstEqualsSplits", "[A]\nk = a=b\n", "A", "k", "a=b"},
                      LookupCase{"FirstKeyWins", "[A]\nk=1\nK=2\n", "A", "k", "1"},
                      LookupCase{"FirstSectionWins", "[A]\nx=1\n[a]\nk=2\n", "A", "k",
                                 std::nullopt},
                      LookupCase{"EmptyValue", "[A]\nk=\n", "A", "k", ""},
                      LookupCase{"NoEqualsNoKey", "[A]\nk\n", "A", "k", std::nullopt},
                      LookupCase{"KeyBeforeAnySection", "k=1\n[A]\n", "A", "k", std::nullopt},
                      LookupCase{"KeyOfAnotherSection", "[A]\n[B]\nk=1\n", "A", "k", std::nullopt},
                      LookupCase{"TextAfterHeader", "[A] note\nk=1\n", "A", "k", "1"},
                      LookupCase{"CrLf", "[A]\r\nk=v\r\n", "A", "k", "v"},
                      LookupCase{"NoFinalLineEnd", "[A]\nk=v", "A", "k", "v"},
                      LookupCase{"CrEndsFile", "[A]\nk=v\r", "A", "k", "v"},
                      LookupCase{"EmptyText", "", "A", "k", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct UpdateCase {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* after;
};

class Update : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(Update, ChangesOnlyWhatItMust) {
    const UpdateCase& c = GetParam();
    EXPECT_EQ(profileupdate(c.before, c.section, c.key, "v"), c.after);
}

// Added lines take the style of the first line end in the text: StyleOfFirstLineEnd opens with
// CRLF, so they get CRLF although the last line ends in LF. A text that ends in a lone CR gets the
// missing LF before anything is added. ReplaceLastLine adds no line end, while a key put after an
// unfinished line finishes that line first. A new section is set off by a blank line unless one is
// there already or the text is empty.
INSTANTIATE_TEST_SUITE_P(
    Profile, Update,
    ::testing::Values(
        UpdateCase{"ReplaceKeepsLineEnd", "[A]\r\n k = old \r\nz=1\r\n", "a", "K",
                   "[A]\r\n k =v\r\nz=1\r\n"},
        UpdateCase{"ReplaceLastLine", "[A]\nk=old", "A", "k", "[A]\nk=v"},
        UpdateCase{"ReplaceInFirstOfTwoSections", "[A]\n[a]\nk=1\n", "A", "k",
                   "[A]\nk=v\n[a]\nk=1\n"},
        UpdateCase{"KeyBeforeBlankLines", "[A]\nx=1\n\n \n[B]\n", "A", "k",
                   "[A]\nx=1\nk=v\n\n \n[B]\n"},
        UpdateCase{"KeyUnderBareHeader", "[A]\n[B]\n", "A", "k", "[A]\nk=v\n[B]\n"},
        UpdateCase{"KeyAfterLineWithoutEnd", "[A]\nx=1", "A", "k", "[A]\nx=1\nk=v\n"},
        UpdateCase{"KeyAfterHeaderWithoutEnd", "[A]", "A", "k", "[A]\nk=v\n"},
        UpdateCase{"KeyInCrLfFile", "[A]\r\nx=1\r\n", "A", "k", "[A]\r\nx=1\r\nk=v\r\n"},
        UpdateCase{"SectionAfterBlankLine", "[A]\nx=1\n\n", "B", "k", "[A]\nx=1\n\n[B]\nk=v\n"},
        UpdateCase{"SectionGetsBlankLine", "[A]\nx=1\n", "B", "k", "[A]\nx=1\n\n[B]\nk=v\n"},
        UpdateCase{"SectionAfterLineWithoutEnd", "[A]\nx=1", "B", "k", "[A]\nx=1\n\n[B]\nk=v\n"},
        UpdateCase{"KeyAfterCrThatEndsFile", "[A]\r\nx=1\r", "A", "k", "[A]\r\nx=1\r\nk=v\r\n"},
        UpdateCase{"SectionAfterCrThatEndsFile", "[A]\r\nx=1\r", "B", "k",
                   "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
        UpdateCase{"SectionInCrLfFile", "[A]\r\nx=1\r\n", "B", "k",
                   "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
        UpdateCase{"StyleOfFirstLineEnd", "[A]\r\nx=1\n", "B", "k",
                   "[A]\r\nx=1\n\r\n[B]\r\nk=v\r\n"},
        UpdateCase{"SectionIntoEmptyText", "", "B", "k", "[B]\nk=v\n"},
        UpdateCase{"KeyBeforeAnySectionIsNotReused", "k=1\n", "B", "k", "k=1\n\n[B]\nk=v\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct IntegerCase {
    const char* text;
    std::optional<std::int32_t> value;
};

TEST(Profile, IntegerValues) {
    // Decimal values outside the signed 32-bit range are refused, while hexadecimal ones may fill
    // all 32 bits and wrap: 0xFFFFFFFF is -1. Size is judged by value and not by the number of
    // digits, so $000000001 passes and $100000000 does not. A sign goes before the prefix: -$10 is
    // -16, but $-1 is no number.
    const IntegerCase cases[] = {
        {"0", 0},
        {"123", 123},
        {"-123", -123},
        {"+7", 7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"0x1F", 31},
        {"0X1f", 31},
        {"$1F", 31},
        {"-$10", -16},
        {"+0x10", 16},
        {"$80000008", -2147483640},
        {"0xFFFFFFFF", -1},
        {"-0x80000000", -2147483647 - 1},
        {"$000000001", 1},
        {"$100000000", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {"1.5", std::nullopt},
        {"0x1G", std::nullopt},
        {"1F", std::nullopt},
        {"--1", std::nullopt},
        {"$-1", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(profileinteger(c.text), c.value) << '"' << c.text << '"';
    }
}

}  // namespace
