#include "deck/profile.h"

#include "deck/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <utility>

namespace deck {
namespace {

constexpr std::size_t maxvalue = 1023;  // the longest text value a read returns

bool isblank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isblank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isblank(s.back())) s.remove_suffix(1);
    return s;
}

bool isallblank(std::string_view s) {
    return trim(s).empty();
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// One line of the file: its text is [begin, end), its line end (CR LF, LF, a CR that ends the
// file, or none at all) is [end, next).
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t next = 0;
};

Line lineat(std::string_view text, std::size_t begin) {
    const std::size_t lf = text.find('\n', begin);
    if (lf == std::string_view::npos) {
        // A CR that ends the file ends its last line: a line added after it supplies the LF.
        const bool cr = text.size() > begin && text.back() == '\r';
        return {begin, text.size() - (cr ? 1 : 0), text.size()};
    }
    const std::size_t end = lf > begin && text[lf - 1] == '\r' ? lf - 1 : lf;
    return {begin, end, lf + 1};
}

// The name of a section header: the first non-blank character is "[", the name runs up to "]"
// (or to the line end when there is none).
std::optional<std::string_view> headername(std::string_view line) {
    const std::size_t open = line.find_first_not_of(" \t");
    if (open == std::string_view::npos || line[open] != '[') return std::nullopt;
    const std::string_view rest = line.substr(open + 1);
    return rest.substr(0, rest.find(']'));
}

// What a search of the file found for one section and key.
struct Place {
    bool sectionfound = false;
    std::optional<Line> keyline;
    std::size_t valuebegin = 0;  // just after the key line's "="
    Line lastfilled;             // the section's last non-blank line, where a new key follows
    bool endsblank = false;      // the file's last line is blank (known when no section matched)
};

Place locate(std::string_view text, std::string_view section, std::string_view key) {
    Place place;
    bool inside = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const Line line = lineat(text, pos);
        pos = line.next;
        const std::string_view content = text.substr(line.begin, line.end - line.begin);
        place.endsblank = isallblank(content);
        if (const auto name = headername(content)) {
            if (inside) break;  // a later section of the same name is not searched
            if (samename(*name, section)) {
                place.sectionfound = inside = true;
                place.lastfilled = line;
            }
            continue;
        }
        if (!inside || place.endsblank) continue;
        place.lastfilled = line;
        const std::size_t equals = content.find('=');
        if (equals != std::string_view::npos && samename(content.substr(0, equals), key)) {
            place.keyline = line;
            place.valuebegin = line.begin + equals + 1;
            break;
        }
    }
    return place;
}

// New lines take the style of the file's first line end; a file without one gets LF.
std::string_view lineend(std::string_view text) {
    const std::size_t lf = text.find('\n');
    return lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
}

// What ends the file's last line before a line is added after it.
std::string_view closelastline(std::string_view text, std::string_view eol) {
    if (text.empty() || text.back() == '\n') return {};
    return text.back() == '\r' ? "\n" : eol;
}

std::string keyline(std::string_view key, std::string_view value, std::string_view eol) {
    std::string line(key);
    line += '=';
    line += value;
    line += eol;
    return line;
}

// The file's bytes; a missing file is empty. Nothing when it is there but cannot be read.
std::optional<std::string> readtext(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) return std::string();
    // Only a plain file is a profile; a directory or a device is not read.
    if (!std::filesystem::is_regular_file(status)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    char chunk[4096];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return std::nullopt;
    return text;
}

int openforwrite(const std::string& path) {
    // Not following a link here tells a link apart without a look of its own; O_NONBLOCK keeps a
    // FIFO from blocking the open, and the file type is checked next.
    return ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// The file a symbolic link leads to, following links in turn; a link to a missing file leads to
// where that file would be. Nothing when the links go round in circles.
std::optional<std::string> linktarget(std::filesystem::path path) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)))
            return path.string();
        const std::filesystem::path next = std::filesystem::read_symlink(path, ec);
        if (ec) return std::nullopt;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return std::nullopt;
}

// The file about to be replaced, read through the descriptor that proves it may be written.
struct Current {
    std::string target;  // where the new file goes: the path, or the file its link leads to
    std::string text;
    std::optional<mode_t> mode;  // none when the file does not exist yet
};

bool readall(int fd, std::size_t size, std::string& text) {
    // One byte more than the size, to see the end at once.
    text.resize(size + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == text.size()) text.resize(got * 2);
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            text.resize(got);
            return n == 0;
        }
        got += static_cast<std::size_t>(n);
    }
}

std::optional<Current> readforwrite(const std::string& path) {
    Current current{path, {}, {}};
    int fd = openforwrite(path);
    if (fd < 0 && errno == ELOOP) {
        auto target = linktarget(path);
        if (!target) return std::nullopt;
        current.target = std::move(*target);
        fd = openforwrite(current.target);
    }
    if (fd < 0) {
        if (errno == ENOENT) return current;
        return std::nullopt;
    }
    struct stat st {};
    const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                    readall(fd, static_cast<std::size_t>(st.st_size), current.text);
    ::close(fd);
    if (!ok) return std::nullopt;
    current.mode = st.st_mode & 07777;
    return current;
}

// The new text goes to a file beside the target, which is then renamed over it. Not synced: the
// file is rewritten at every step of a resize, and the rename alone keeps it whole when the
// program dies.
bool replacefile(const Current& current, std::string_view text) {
    const std::string temp = current.target + ".new-" + std::to_string(::getpid());
    auto create = [&] {
        return ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    };
    int fd = create();
    if (fd < 0 && errno == EEXIST) {  // left by a run that had this process number and died
        ::unlink(temp.c_str());
        fd = create();
    }
    if (fd < 0) return false;
    bool ok = files::writeall(fd, text) && (!current.mode || ::fchmod(fd, *current.mode) == 0);
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), current.target.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

}  // namespace

bool samename(std::string_view a, std::string_view b) {
    a = trim(a);
    b = trim(b);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

ProfileWriteError::ProfileWriteError(const std::string& path)
    : std::runtime_error("Unable to write to " + path) {}

std::optional<std::string_view> profilelookup(std::string_view text, std::string_view section,
                                              std::string_view key) {
    const Place place = locate(text, section, key);
    if (!place.keyline) return std::nullopt;
    return trim(text.substr(place.valuebegin, place.keyline->end - place.valuebegin));
}

std::string profileupdate(std::string_view text, std::string_view section, std::string_view key,
                          std::string_view value) {
    const Place place = locate(text, section, key);
    const std::string_view eol = lineend(text);
    std::string result;
    if (place.keyline) {
        result = text.substr(0, place.valuebegin);
        result += value;
        result += text.substr(place.keyline->end);
    } else if (place.sectionfound) {
        const Line& after = place.lastfilled;
        result = text.substr(0, after.next);
        if (after.next == text.size()) result += closelastline(text, eol);
        result += keyline(key, value, eol);
        result += text.substr(after.next);
    } else {
        result = text;
        result += closelastline(text, eol);
        if (!text.empty() && !place.endsblank) result += eol;
        result += '[';
        result += section;
        result += ']';
        result += eol;
        result += keyline(key, value, eol);
    }
    return result;
}

std::optional<std::int32_t> profileinteger(std::string_view value) {
    bool negative = false;
    if (!value.empty() && (value.front() == '+' || value.front() == '-')) {
        negative = value.front() == '-';
        value.remove_prefix(1);
    }
    unsigned base = 10;
    if (value.starts_with("0x") || value.starts_with("0X")) {
        base = 16;
        value.remove_prefix(2);
    } else if (value.starts_with('$')) {
        base = 16;
        value.remove_prefix(1);
    }
    if (value.empty()) return std::nullopt;
    // Decimal must fit in 32 signed bits; hexadecimal fills 32 bits and wraps into the sign.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : negative ? 0x80000000u : 0x7FFFFFFFu;
    std::uint64_t magnitude = 0;
    for (const char c : value) {
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && lower(c) >= 'a' && lower(c) <= 'f') {
            digit = static_cast<unsigned>(lower(c) - 'a' + 10);
        } else {
            return std::nullopt;
        }
        magnitude = magnitude * base + digit;
        if (magnitude > limit) return std::nullopt;
    }
    const auto bits = static_cast<std::uint32_t>(negative ? 0 - magnitude : magnitude);
    return static_cast<std::int32_t>(bits);
}

void ProfileWrites::WriteString(std::string_view section, std::string_view key,
                                std::string_view value) {
    writes_.push_back({std::string(section), std::string(key), std::string(value)});
}

void ProfileWrites::WriteInteger(std::string_view section, std::string_view key,
                                 std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

std::string ProfileWrites::appliedto(std::string_view text) const {
    std::string result(text);
    for (const Write& w : writes_) result = profileupdate(result, w.section, w.key, w.value);
    return result;
}

std::string ProfileText::ReadString(std::string_view section, std::string_view key,
                                    std::string_view fallback) const {
    const auto value = profilelookup(text_, section, key);
    return std::string(value ? value->substr(0, maxvalue) : fallback);
}

std::int32_t ProfileText::ReadInteger(std::string_view section, std::string_view key,
                                      std::int32_t fallback) const {
    const auto value = profilelookup(text_, section, key);
    return value ? profileinteger(value->substr(0, maxvalue)).value_or(fallback) : fallback;
}

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {}

ProfileText ProfileFile::read() const {
    return ProfileText(readtext(path_).value_or(std::string()));
}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view fallback) const {
    return read().ReadString(section, key, fallback);
}

std::int32_t ProfileFile::ReadInteger(std::string_view section, std::string_view key,
                                      std::int32_t fallback) const {
    return read().ReadInteger(section, key, fallback);
}

void ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    ProfileWrites writes;
    writes.WriteString(section, key, value);
    write(writes);
}

void ProfileFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void ProfileFile::write(const ProfileWrites& writes) {
    // A file that is there but cannot be read or written is not replaced.
    const auto current = readforwrite(path_);
    if (!current || !replacefile(*current, writes.appliedto(current->text)))
        throw ProfileWriteError(path_);
}

}  // namespace deck
