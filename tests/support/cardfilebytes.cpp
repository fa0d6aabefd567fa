/*
 * Builds card files, and the OLE objects inside them, as plain byte strings. Calls nest from the
 * inside out: a presentation goes into embeddedobject or linkedobject, the object into objectdata,
 * and the result into a FileCard. cardfile then writes the header and index and places the card
 * data behind them.
 */
#include "tests/support/cardfilebytes.h"

#include <numeric>

namespace testsupport {

// Low byte first, so 0x0501 becomes 01 05. Bits above the lower 16 are dropped.
std::string le16(std::uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

std::string le32(std::uint32_t v) {
    return le16(v & 0xFFFF) + le16(v >> 16);
}

// Writes the units as they come, with no byte order mark and no closing NUL; a surrogate pair
// stays two units.
std::string utf16le(std::u16string_view text) {
    std::string bytes;
    for (const char16_t u : text) bytes += le16(u);
    return bytes;
}

// A picture length of 0 means the size, place and picture are left out, so "ab" alone gives 00 00
// 02 00 and the two letters.
std::string mgcdata(std::string_view text, std::string_view picture) {
    std::string d = le16(static_cast<std::uint32_t>(picture.size()));
    if (!picture.empty()) d += le16(64) + le16(32) + le16(10) + le16(20) + std::string(picture);
    return d + le16(static_cast<std::uint32_t>(text.size())) + std::string(text);
}

std::string objectdata(std::string_view object, std::string_view text, int unitsize) {
    std::string d;
    if (object.empty()) {
        d = le16(0);
    } else {
        // object id, the object, then character width and height, rectangle and object type
        d = le16(1) + le32(7) + std::string(object) + le16(8) + le16(16) + le16(4) + le16(4) +
            le16(100) + le16(60) + le16(0);
    }
    // Only the count is divided: 10 bytes of UTF-16 with unitsize 2 are written as length 5,
    // followed by all 10 bytes.
    return d + le16(static_cast<std::uint32_t>(text.size()) / unitsize) + std::string(text);
}

namespace {

// Filled in at program start, so the builders that use it must not be called from static
// initialisers in other files.
const std::string oleversion = le32(0x0501);

// The length counts the data alone, whereas olestring adds a NUL and counts it.
std::string sized(std::string_view data) {
    return le32(static_cast<std::uint32_t>(data.size())) + std::string(data);
}

}  // namespace

std::string olestring(std::string_view s) {
    return le32(static_cast<std::uint32_t>(s.size() + 1)) + std::string(s) + '\0';
}

std::string staticobject(std::string_view picture) {
    return oleversion + le32(3) + olestring("METAFILEPICT") + le32(100) + le32(60) + sized(picture);
}

std::string embeddedobject(std::string_view native, std::string_view presentation) {
    return oleversion + le32(2) + olestring("PBrush") + olestring("") + olestring("") +
           sized(native) + std::string(presentation);
}

std::string linkedobject(std::string_view path, std::string_view presentation) {
    return oleversion + le32(1) + olestring("Package") + olestring(path) + olestring("") +
           olestring("\\\\server\\share") + le32(0) + le32(1) + std::string(presentation);
}

std::string standardpresentation(std::string_view kind, std::string_view data) {
    return oleversion + le32(5) + olestring(kind) + le32(100) + le32(60) + sized(data);
}

std::string genericpresentation(std::uint32_t clipboardformat, std::string_view data) {
    std::string p = oleversion + le32(6) + olestring("PBrush") + le32(clipboardformat);
    // Format 0 stands for a format given by name, so the name follows it; other numbers stand
    // alone.
    if (clipboardformat == 0) p += olestring("Rich Text Format");
    return p + sized(data);
}

std::string nopresentation() {
    return oleversion + le32(0);
}

std::string cardfile(std::string_view signature, const std::vector<FileCard>& cards,
                     std::vector<std::size_t> order, std::optional<int> count) {
    const bool wide = signature == "DKO";
    const bool objects = wide || signature == "RRG";
    // A "DKO" line takes two bytes per character, so 41 characters need 82.
    const std::size_t field = wide ? 82 : 41;  // the index line and its NUL
    std::string bytes(signature);
    if (objects) bytes += le32(7);  // the last object id
    bytes += le16(static_cast<std::uint32_t>(count.value_or(static_cast<int>(cards.size()))));

    // A given order must name each card once; a card left out would have no data and an offset of
    // 0.
    if (order.empty()) {
        order.resize(cards.size());
        std::iota(order.begin(), order.end(), 0);
    }
    std::vector<std::uint32_t> offsets(cards.size());
    // An entry is 6 + 4 + 1 bytes and the field. Two "RRG" cards give 9 + 2 * 52 = 113 for the
    // first data.
    std::size_t at = bytes.size() + cards.size() * (11 + field);
    for (const std::size_t k : order) {
        offsets[k] = static_cast<std::uint32_t>(at);
        at += cards[k].data.size();
    }
    for (std::size_t k = 0; k < cards.size(); ++k) {
        std::string index = cards[k].index;
        // Pads a short line with NULs and cuts one that is longer than the field.
        index.resize(field, '\0');
        bytes += std::string(6, '\0') + le32(cards[k].offset.value_or(offsets[k])) + '\0' + index;
    }
    // Must follow the same order as the loop that set the offsets, or the entries would point at
    // other cards' data.
    for (const std::size_t k : order) bytes += cards[k].data;
    return bytes;
}

}  // namespace testsupport
