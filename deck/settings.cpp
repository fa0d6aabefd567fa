/*
 * Turns the deck's profile file into start-up values and back. A read loads the file once into a
 * ProfileText and takes each value from it, falling back key by key; without a usable Position/Top
 * it is treated as a first run, which computes a centred window and writes it out. Each save
 * function names only the keys it owns, so the rest of the file stays as it was. Saves throw
 * ProfileWriteError to their caller; the first run alone catches it.
 */
#include "deck/settings.h"

#include "deck/profile.h"

namespace deck {
namespace {

// Reads and writes share these section names. Changing one strands the values in existing files,
// whose reads would then give the fallbacks.
constexpr const char* position = "Position";
constexpr const char* font = "Font";
constexpr const char* params = "Params";
constexpr const char* commportsection = "Comm Port";
constexpr const char* returnaddresssection = "Return Address";
constexpr const char* defaultport = "COM1";

// The four style keys, each with its word and the font's flag for it.
struct StyleKey {
    const char* key;
    const char* word;
    // A pointer to member, so that one loop over the table can set or test whichever flag a row
    // stands for.
    bool CardFont::*flag;
};
constexpr StyleKey stylekeys[] = {
    {"Style1", "fsbold", &CardFont::bold},
    {"Style2", "fsitalic", &CardFont::italic},
    {"Style3", "fsunderline", &CardFont::underline},
    {"Style4", "fsstrikeout", &CardFont::strikeout},
};

std::string returnaddresskey(std::size_t index) {
    return "Line " + std::to_string(index + 1);
}

// Position and Font, shared by the first run and writeinifile.
void writewindow(ProfileWrites& ini, const WindowValues& values, Position where = Position::write) {
    // When skipped, Top and Left keep whatever the file holds, as a write changes only the keys it
    // names.
    if (where == Position::write) {
        ini.WriteInteger(position, "Top", values.top);
        ini.WriteInteger(position, "Left", values.left);
    }
    ini.WriteInteger(position, "Height", values.height);
    ini.WriteInteger(position, "Width", values.width);
    const CardFont& f = values.font;
    ini.WriteInteger(font, "Color", f.color);
    ini.WriteInteger(font, "Height", f.height);
    ini.WriteString(font, "Name", f.name);
    ini.WriteString(font, "Pitch", pitchword(f.pitch));
    ini.WriteInteger(font, "Size", f.size);
    for (const StyleKey& style : stylekeys) {
        // Written for a clear flag too, so that a word saved earlier does not stay in the file.
        ini.WriteString(font, style.key, f.*style.flag ? style.word : "");
    }
}

StartupSettings firstrun(ProfileFile& ini, const WindowValues& current, ScreenSize screen) {
    StartupSettings s;
    s.firstrun = true;
    // The font comes from the current window; only the frame is replaced below.
    s.window = current;
    // Half of the height and width set below is taken off the screen's middle: on 1920 by 1080,
    // top is 540 - 169 = 371 and left is 960 - 232 = 728.
    s.window.top = screen.height / 2 - 169;
    s.window.left = screen.width / 2 - 232;
    s.window.height = 338;
    s.window.width = 465;
    ProfileWrites writes;
    writewindow(writes, s.window);
    writes.WriteInteger(params, "LastCard", 1);
    writes.WriteString(commportsection, "Port", defaultport);
    try {
        ini.write(writes);
    } catch (const ProfileWriteError& e) {
        // Start-up goes on with the computed values and the message is handed back to the caller.
        s.writefailure = e.what();
    }
    return s;
}

CardFont readfont(const ProfileText& ini, const CardFont& current) {
    CardFont f = current;
    f.color = ini.ReadInteger(font, "Color", current.color);
    f.name = ini.ReadString(font, "Name", current.name);
    if (const auto pitch = pitchfromword(ini.ReadString(font, "Pitch", ""))) f.pitch = *pitch;
    // A size no font is drawn at (a damaged file) leaves the card without a visible letter.
    constexpr int largestsize = 1000;
    const int size = ini.ReadInteger(font, "Size", current.size);
    // There is only an upper bound: 1000 is kept, 1001 gives the current size.
    f.size = size > largestsize ? current.size : size;
    // Styles are only added to the designed font's, never taken away.
    for (const StyleKey& style : stylekeys) {
        // The key matches in any ASCII case, but the word must match exactly.
        if (ini.ReadString(font, style.key, "") == style.word) f.*style.flag = true;
    }
    return f;
}

}  // namespace

const char* pitchword(Pitch pitch) {
    switch (pitch) {
        case Pitch::fpfixed:
            return "fpfixed";
        case Pitch::fpvariable:
            return "fpvariable";
        case Pitch::fpdefault:
            break;
    }
    // Reached for fpdefault and for a value outside the enumeration.
    return "fpdefault";
}

const char* dialword(DialThrough through) {
    return through == DialThrough::phone ? "Phone" : "Modem";
}

DialThrough dialfromword(std::string_view word) {
    // As a hand-edited file may spell it; anything else keeps the modem, as before the choice.
    return samename(word, "Phone") ? DialThrough::phone : DialThrough::modem;
}

std::optional<Pitch> pitchfromword(std::string_view word) {
    // Searches through pitchword, so the two stay inverse to each other; unlike dialfromword, case
    // counts here.
    for (const Pitch pitch : {Pitch::fpdefault, Pitch::fpfixed, Pitch::fpvariable}) {
        if (word == pitchword(pitch)) return pitch;
    }
    return std::nullopt;
}

std::string settingspath(std::string_view homedir) {
    return std::string(homedir) + "/" + settingsfilename;
}

StartupSettings readsettings(const std::string& path, const WindowValues& current,
                             ScreenSize screen) {
    ProfileFile file(path);
    const ProfileText ini = file.read();  // read once; the values rule from here on
    // The mark doubles as the fallback, so a missing Top, one that is no number and a stored mark
    // all lead to the first run, which overwrites the stored frame, font, last card and port.
    const std::int32_t top = ini.ReadInteger(position, "Top", firstrunmark);
    if (top == firstrunmark) return firstrun(file, current, screen);

    StartupSettings s;
    s.window.top = top;
    s.window.left = ini.ReadInteger(position, "Left", current.left);
    s.window.height = ini.ReadInteger(position, "Height", current.height);
    s.window.width = ini.ReadInteger(position, "Width", current.width);
    s.window.font = readfont(ini, current.font);
    s.lastcard = ini.ReadInteger(params, "LastCard", 1);
    for (std::size_t i = 0; i < s.returnaddress.size(); ++i) {
        s.returnaddress[i] = ini.ReadString(returnaddresssection, returnaddresskey(i), "");
    }
    // Kept whole: here port names are device paths such as /dev/ttyUSB0.
    s.commport = ini.ReadString(commportsection, "Port", defaultport);
    s.dialthrough = dialfromword(ini.ReadString(commportsection, "Dial", ""));
    return s;
}

void writeinifile(const std::string& path, const WindowValues& values, int curcard,
                  Position position) {
    ProfileWrites writes;
    // The parameter hides the section name constant `position` in this function, so keys of that
    // section have to be written through writewindow.
    writewindow(writes, values, position);
    writes.WriteInteger(params, "LastCard", curcard);
    ProfileFile(path).write(writes);
}

// Adds no Top: a file holding only these two keys still counts as a first run at the next start.
void writewindowsize(const std::string& path, int height, int width) {
    ProfileWrites writes;
    writes.WriteInteger(position, "Height", height);
    writes.WriteInteger(position, "Width", width);
    ProfileFile(path).write(writes);
}

void writelastcard(const std::string& path, int curcard) {
    ProfileFile(path).WriteInteger(params, "LastCard", curcard);
}

// Both keys go in one replacement, so the file never pairs a new port with an old dial word.
void writeport(const std::string& path, std::string_view port, DialThrough through) {
    ProfileWrites writes;
    writes.WriteString(commportsection, "Port", port);
    writes.WriteString(commportsection, "Dial", dialword(through));
    ProfileFile(path).write(writes);
}

void writereturnaddress(const std::string& path, const std::array<std::string, 4>& lines) {
    ProfileWrites writes;
    // Every line is written, empty or not, so a shorter address leaves nothing of a longer one
    // behind.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        writes.WriteString(returnaddresssection, returnaddresskey(i), lines[i]);
    }
    ProfileFile(path).write(writes);
}

SyncAccount readsyncaccount(const std::string& path) {
    const ProfileText text = ProfileFile(path).read();
    return {text.ReadString("Sync", "URL", ""), text.ReadString("Sync", "User", "")};
}

void writesyncaccount(const std::string& path, const SyncAccount& account) {
    ProfileWrites writes;
    writes.WriteString("Sync", "URL", account.url);
    writes.WriteString("Sync", "User", account.user);
    ProfileFile(path).write(writes);
}

}  // namespace deck
