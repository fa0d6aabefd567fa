/*
 * Checks the conversion between Windows-1252 bytes and Unicode, for single characters and then for
 * whole texts. Decoding gives each of the 256 bytes a character of its own. Encoding a single
 * character answers nullopt when no byte stands for it, while encoding a text writes a replacement
 * in its place, '?' unless the caller gives another.
 */
#include "deck/codepage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Mapping {
    unsigned char byte;
    char32_t character;
};

// Both ends of each range and a few bytes of the 0x80..0x9F block.
constexpr Mapping kknown[] = {
    {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x82, 0x201A}, {0x83, 0x0192},
    {0x8A, 0x0160}, {0x8C, 0x0152}, {0x8E, 0x017D}, {0x91, 0x2018}, {0x96, 0x2013}, {0x98, 0x02DC},
    {0x99, 0x2122}, {0x9E, 0x017E}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
};

TEST(CodePage, KnownBytes) {
    for (const Mapping& m : kknown) {
        // The byte is widened to int because a stream would print an unsigned char as a character,
        // not as a number.
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int{m.byte});
        EXPECT_EQ(deck::cp1252tounicode(m.byte), m.character);
        EXPECT_EQ(deck::unicodetocp1252(m.character), m.byte);
    }
}

// Windows-1252 assigns no character to these five bytes. Decoding 0x81 to U+0081 and back keeps a
// text that holds one unchanged.
TEST(CodePage, UndefinedBytesKeepTheirControlCharacter) {
    for (const unsigned char b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int{b});
        EXPECT_EQ(deck::cp1252tounicode(b), char32_t{b});
        EXPECT_EQ(deck::unicodetocp1252(b), b);
    }
}

TEST(CodePage, EveryByteRoundTrips) {
    // The counter is an int, since an unsigned char wraps from 255 to 0 and would never end the
    // loop.
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        EXPECT_EQ(deck::unicodetocp1252(deck::cp1252tounicode(byte)), byte) << "byte " << b;
    }
}

// U+0080 has no byte because 0x80 already means U+20AC, so codes below 0x100 cannot simply be
// passed through.
TEST(CodePage, CharactersWithoutAByte) {
    // C1 controls whose bytes mean other characters, the first character past Latin-1, the
    // replacement character, an astral character, surrogates and what lies past Unicode.
    for (const char32_t c :
         {0x0080, 0x0082, 0x009F, 0x0100, 0x20AD, 0xFFFD, 0x1F600, 0xD800, 0xDFFF, 0x110000}) {
        EXPECT_EQ(deck::unicodetocp1252(c), std::nullopt) << "U+" << std::hex << int(c);
    }
}

TEST(CodePage, OnlyTheDecodedCharactersHaveAByte) {
    int withbyte = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const std::optional<unsigned char> byte = deck::unicodetocp1252(c);
        if (!byte) continue;
        // Each character counted here decodes back from its byte, so no two share one; a count of
        // 256 then means that all bytes are used.
        ++withbyte;
        EXPECT_EQ(deck::cp1252tounicode(*byte), c) << "U+" << std::hex << int(c);
    }
    EXPECT_EQ(withbyte, 256);
}

std::string allbytes() {
    std::string bytes;
    // The first byte is a NUL, so the conversions must go by the string's length and not stop
    // there.
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    return bytes;
}

TEST(CodePageText, AllBytesRoundTrip) {
    const std::string bytes = allbytes();
    const std::u16string text = deck::decode1252(bytes);
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(text[0x80], u'\u20AC');
    EXPECT_EQ(text[0xE9], u'\u00E9');
    EXPECT_EQ(deck::encode1252(text), bytes);
}

TEST(CodePageText, Encode) {
    struct Case {
        const char* name;
        std::u16string text;
        std::string bytes;
    };
    // A surrogate pair costs one replacement, a lone surrogate one of its own. The character after
    // a lone high surrogate must survive: the b in "a?b" is not swallowed as a second half.
    const Case cases[] = {
        {"empty", u"", ""},
        {"latin and code page", u"Caf\u00E9 \u20AC\u2122", "Caf\xE9 \x80\x99"},
        {"no byte", u"a\u0100b\uFFFDc", "a?b?c"},
        {"surrogate pair is one character", u"a\U0001F600b", "a?b"},
        {"two pairs", u"\U0001F600\U0001F601", "??"},
        {"lone high surrogate", {u'a', 0xD83D, u'b'}, "a?b"},
        {"lone low surrogate", {u'a', 0xDE00, u'b'}, "a?b"},
        {"high surrogate at the end", u"ab\xD83D", "ab?"},
        {"pair in the wrong order", u"\xDE00\xD83D", "??"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(deck::encode1252(c.text), c.bytes) << c.name;
    }
}

TEST(CodePageText, EncodeUsesTheGivenReplacement) {
    // Six UTF-16 units become five bytes: x, one replacement each for U+0100, the pair and the
    // lone surrogate, then y.
    EXPECT_EQ(deck::encode1252(u"x\u0100\U0001F600\xD800y", '_'), "x___y");
}

}  // namespace
