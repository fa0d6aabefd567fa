#include "deck/codepage.h"

#include <array>

namespace deck {

namespace {

// 0x80..0x9F; everything else in the code page is Latin-1. The undefined bytes keep their
// C1 control character.
constexpr std::array<char16_t, 32> khighcontrols = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

constexpr bool ishighsurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
constexpr bool islowsurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

char32_t cp1252tounicode(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return khighcontrols[byte - 0x80];
    return byte;
}

std::optional<unsigned char> unicodetocp1252(char32_t c) {
    // A C1 control only has a byte when the code page leaves that byte undefined.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (std::size_t i = 0; i < khighcontrols.size(); ++i) {
        if (khighcontrols[i] == c) return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

std::u16string decode1252(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (const char b : bytes) {
        text.push_back(static_cast<char16_t>(cp1252tounicode(static_cast<unsigned char>(b))));
    }
    return text;
}

std::string encode1252(std::u16string_view text, char replacement) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (ishighsurrogate(text[i]) && i + 1 < text.size() && islowsurrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        const std::optional<unsigned char> byte = unicodetocp1252(c);
        bytes.push_back(byte ? static_cast<char>(*byte) : replacement);
    }
    return bytes;
}

}  // namespace deck
