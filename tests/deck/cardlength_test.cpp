#include "deck/cardlength.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CardLength, LineBreaksOfEveryKindCountTwo) {
    struct Case {
        std::string text;
        std::size_t length;
    } cases[] = {
        {"", 0},         {"Adams", 5},  {"a\r\nb", 4},    {"a\rb", 4},
        {"a\nb", 4},     {"\n\r", 4},  // LF CR is two breaks, as the editor takes them
        {"\r\n\r\n", 4}, {"\r\r\n", 4}, {"\xE9t\xE9", 3},
    };
    for (const Case& c : cases) EXPECT_EQ(deck::editorlength(c.text), c.length) << c.text;
}

// Line ends are counted many bytes at a time: a break must count the same wherever it falls in
// a block, across two blocks, at the text's end, or where the counters are emptied.
TEST(CardLength, LineBreaksCountTheSameAnywhereInALongText) {
    const auto bytebybyte = [](const std::string& text) {
        std::size_t length = 0;
        for (std::size_t i = 0; i < text.size(); ++i, ++length) {
            if (text[i] != '\r' && text[i] != '\n') continue;
            ++length;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        }
        return length;
    };
    const std::string breaks[] = {"\r\n", "\r", "\n", "\n\r", "\r\r\n", "\r\n\n"};
    for (const std::size_t size : {1, 2, 31, 32, 33, 34, 63, 64, 65, 66, 97, 4063, 4064, 4065, 4097}) {
        for (const std::string& line : breaks) {
            for (std::size_t at = 0; at + line.size() <= size; ++at) {
                std::string text(size, 'x');
                text.replace(at, line.size(), line);
                text[size / 2] = text[size / 2] == 'x' ? '\n' : text[size / 2];
                ASSERT_EQ(deck::editorlength(text), bytebybyte(text))
                    << size << " bytes, a break at " << at;
            }
        }
    }
}

TEST(CardLength, FittingBytesNeverSplitALineBreak) {
    struct Case {
        std::string text;
        std::size_t room, bytes;
    } cases[] = {
        {"abcdef", 4, 4},   {"abc", 10, 3},   {"ab\r\ncd", 3, 2},  // the pair does not fit
        {"ab\r\ncd", 4, 4}, {"ab\ncd", 3, 2}, {"ab\ncd", 4, 3},
        {"", 5, 0},         {"ab\ncd", 6, 5},  // just fits: the lone LF is two
        {"ab\r\ncd", 6, 6},  // fits, though counting each byte of the pair two would not
    };
    for (const Case& c : cases)
        EXPECT_EQ(deck::fittingbytes(c.text, c.room), c.bytes) << c.text << " in " << c.room;
}

TEST(CardLength, FittedCardKeepsWhatACardHolds) {
    bool cut = true;
    EXPECT_EQ(deck::fittedcard("Adams\r\n", cut), "Adams\r\n");
    EXPECT_FALSE(cut);
    EXPECT_EQ(deck::fittedcard("Adams", cut), "Adams\r\n");
    EXPECT_FALSE(cut);

    const std::string full(deck::maxcardlength, 'x');
    EXPECT_EQ(deck::fittedcard(full + "\r\n", cut), full + "\r\n");
    EXPECT_FALSE(cut);
    EXPECT_EQ(deck::fittedcard(full + "y\r\n", cut), full + "\r\n");
    EXPECT_TRUE(cut);
    // A line break that does not fit whole goes.
    const std::string almost(deck::maxcardlength - 1, 'x');
    EXPECT_EQ(deck::fittedcard(almost + "\r\nmore\r\n", cut), almost + "\r\n");
    EXPECT_TRUE(cut);
}

}  // namespace
