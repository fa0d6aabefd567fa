#include "deck/profile.h"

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

// Names match without regard to ASCII case or the blanks around them.
bool samename(std::string_view a, std::string_view b) {
    a = trim(a);
    b = trim(b);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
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

bool writetext(const std::string& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    return !out.fail();
}

// A key's value as a read gives it: from the file as it is now, cut to maxvalue.
std::optional<std::string> readvalue(const std::string& path, std::string_view section,
                                     std::string_view key) {
    const std::string text = readtext(path).value_or(std::string());
    const auto value = profilelookup(text, section, key);
    if (!value) return std::nullopt;
    return std::string(value->substr(0, maxvalue));
}

}  // namespace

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

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view fallback) const {
    auto value = readvalue(path_, section, key);
    return value ? std::move(*value) : std::string(fallback);
}

std::int32_t ProfileFile::ReadInteger(std::string_view section, std::string_view key,
                                      std::int32_t fallback) const {
    const auto value = readvalue(path_, section, key);
    return value ? profileinteger(*value).value_or(fallback) : fallback;
}

void ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    // A file that is there but cannot be read is not overwritten with this one key.
    const auto text = readtext(path_);
    if (!text || !writetext(path_, profileupdate(*text, section, key, value))) {
        throw ProfileWriteError(path_);
    }
}

void ProfileFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

}  // namespace deck
