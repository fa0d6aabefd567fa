// A profile (INI) file of [Section] headers and Key=Value lines, read and written one key at a
// time. Section and key names match without regard to ASCII case, blanks around names and
// values are trimmed, and the first matching section and key win. Values are taken literally.
// A write replaces that one value and leaves every other line byte for byte as it was; a missing
// key goes to the end of its section, a missing section to the end of the file, and the first
// write creates the file. Files with CR LF or LF line ends are read, and kept as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace deck {

// Raised when the file cannot be written; what() is "Unable to write to <path>".
class ProfileWriteError : public std::runtime_error {
public:
    explicit ProfileWriteError(const std::string& path);
};

class ProfileFile {
public:
    explicit ProfileFile(std::string path);

    const std::string& path() const { return path_; }

    // Text values are read up to 1023 characters; a missing key gives the default.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;
    // Decimal with an optional sign, or hexadecimal after 0x, 0X or $; anything else, and a
    // missing key, gives the default.
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t fallback) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);

private:
    std::string path_;
};

// The text-level operations behind ProfileFile, on a file's whole contents.
std::optional<std::string_view> profilelookup(std::string_view text, std::string_view section,
                                              std::string_view key);
std::string profileupdate(std::string_view text, std::string_view section, std::string_view key,
                          std::string_view value);
std::optional<std::int32_t> profileinteger(std::string_view value);

}  // namespace deck
