// Cardfile files for tests, built byte by byte: the header for the signature, the index
// entries, and each card's data, placed after the index in any order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

std::string le16(std::uint32_t v);
std::string le32(std::uint32_t v);
std::string utf16le(std::u16string_view text);

// A card's data in the "MGC" layout; a picture, when given, gets a small size and place.
std::string mgcdata(std::string_view text, std::string_view picture = {});
// A card's data in the "RRG" and "DKO" layouts: the object (none when empty), then the text,
// whose length counts `unitsize`-byte units.
std::string objectdata(std::string_view object, std::string_view text, int unitsize = 1);

// OLE 1.0 objects and their parts.
std::string olestring(std::string_view s);  // u32 length with the NUL, the bytes, the NUL
std::string staticobject(std::string_view picture);
std::string embeddedobject(std::string_view native, std::string_view presentation);
std::string linkedobject(std::string_view path, std::string_view presentation);
std::string standardpresentation(std::string_view kind, std::string_view data);
std::string genericpresentation(std::uint32_t clipboardformat, std::string_view data);
std::string nopresentation();

struct FileCard {
    FileCard(std::string index, std::string data, std::optional<std::uint32_t> offset = {})
        : index(std::move(index)), data(std::move(data)), offset(offset) {}
    std::string index;  // the index-line field's bytes (UTF-16LE for "DKO"), padded with NULs
    std::string data;
    std::optional<std::uint32_t> offset;  // where the entry says the data are, if not there
};

// The whole file. `order` lists the cards in the order their data follow the index (default:
// index order). `count` overrides the count in the header.
std::string cardfile(std::string_view signature, const std::vector<FileCard>& cards,
                     std::vector<std::size_t> order = {}, std::optional<int> count = {});

}  // namespace testsupport
