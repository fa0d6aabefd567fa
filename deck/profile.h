// A profile (INI) file of [Section] headers and Key=Value lines. Section and key names match
// without regard to ASCII case, blanks around names and values are trimmed, and the first
// matching section and key win. Values are taken literally. A write replaces its values and
// leaves every other line byte for byte as it was; a missing key goes to the end of its
// section, a missing section to the end of the file, and the first write creates the file.
// Files with CR LF or LF line ends are read, and kept as they are.
//
// A write reads the file once and replaces it whole: the new text goes to a file beside it,
// which is renamed over it, so that the file is always either the old or the new one. The new
// file keeps the old one's permission bits, and a symbolic link is written through to its
// target. A file that cannot be written to is not replaced.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace deck {

// Raised when the file cannot be written; what() is "Unable to write to <path>".
class ProfileWriteError : public std::runtime_error {
public:
    explicit ProfileWriteError(const std::string& path);
};

// Key writes collected to go to the file together, in one read and one replacement.
class ProfileWrites {
public:
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);

    // The text with every write applied, in the order they were made.
    std::string appliedto(std::string_view text) const;

private:
    struct Write {
        std::string section, key, value;
    };
    std::vector<Write> writes_;
};

// Reads from a text already read: text values up to 1023 characters, a missing key gives the
// default.
class ProfileText {
public:
    explicit ProfileText(std::string text) : text_(std::move(text)) {}

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;
    // Decimal with an optional sign, or hexadecimal after 0x, 0X or $; anything else, and a
    // missing key, gives the default.
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t fallback) const;

private:
    std::string text_;
};

class ProfileFile {
public:
    explicit ProfileFile(std::string path);

    const std::string& path() const { return path_; }

    // The file as it is now, for several reads; a missing or unreadable file reads as empty.
    ProfileText read() const;

    // Each of these reads the file again.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t fallback) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void write(const ProfileWrites& writes);

private:
    std::string path_;
};

// The text-level operations behind ProfileFile, on a file's whole contents.
std::optional<std::string_view> profilelookup(std::string_view text, std::string_view section,
                                              std::string_view key);
std::string profileupdate(std::string_view text, std::string_view section, std::string_view key,
                          std::string_view value);
std::optional<std::int32_t> profileinteger(std::string_view value);

// Names match as sections and keys do: without regard to ASCII case or the blanks around them.
bool samename(std::string_view a, std::string_view b);

}  // namespace deck
