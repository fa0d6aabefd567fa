// Windows-1252, the code page of card texts. Cards are bytes in the table and in the files;
// only the widgets hold Unicode.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace deck {

// The character of a card byte. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) give the C1 control characters of the same value, so every byte value
// survives a round trip.
char32_t cp1252tounicode(unsigned char byte);

// The byte of a character, or nothing when the code page has none for it.
std::optional<unsigned char> unicodetocp1252(char32_t c);

// Whole texts: card bytes to UTF-16 and back. encode replaces every character without a byte
// (and every lone surrogate) by `replacement`, one per code point.
std::u16string decode1252(std::string_view bytes);
std::string encode1252(std::u16string_view text, char replacement = '?');

}  // namespace deck
