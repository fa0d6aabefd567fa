#include "deck/cardlength.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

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

// Counted the editor's way one byte at a time.
std::size_t bytebybyte(std::string_view text) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i, ++length) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        ++length;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return length;
}

// A text measured as it is copied: the whole of it must be copied, and nothing around it
// written; the measure is returned.
deck::MeasuredText copied(const std::string& text) {
    const std::string guard(40, '#');
    std::string room = guard + std::string(text.size(), '-') + guard;
    const deck::MeasuredText m = deck::copytonul(text, room.data() + guard.size());
    EXPECT_EQ(room, guard + text + guard) << text.size() << " bytes copied";
    return m;
}

// The sizes around every width the texts are looked at in, and where the counters are emptied.
constexpr std::size_t sizes[] = {1,  2,  15, 16, 17, 18, 31,   32,   33,   34,
                                 63, 64, 65, 66, 97, 98, 4063, 4064, 4065, 4097};

// Line ends are looked at many bytes at a time: a break must count the same wherever it falls
// in a block, across two blocks, at the text's start or end, or where the counters are emptied;
// alone in the text, or with a lone LF elsewhere.
TEST(CardLength, LineBreaksCountTheSameAnywhereInALongText) {
    const std::string breaks[] = {"\r\n", "\r", "\n", "\n\r", "\r\r\n", "\r\n\n"};
    for (const std::size_t size : sizes) {
        for (const std::string& line : breaks) {
            for (std::size_t at = 0; at + line.size() <= size; ++at) {
                for (const bool another : {false, true}) {
                    std::string text(size, 'x');
                    text.replace(at, line.size(), line);
                    if (another && text[size / 2] == 'x') text[size / 2] = '\n';
                    const std::size_t expected = bytebybyte(text);
                    ASSERT_EQ(deck::editorlength(text), expected)
                        << size << " bytes, a break at " << at << (another ? " and another" : "");
                    ASSERT_EQ(deck::measuretonul(text).characters, expected)
                        << size << " bytes measured to a NUL, a break at " << at;
                    ASSERT_EQ(copied(text).characters, expected)
                        << size << " bytes copied, a break at " << at;
                }
            }
        }
    }
}

// A text from another program's file ends at its first NUL, wherever it is, and is measured up
// to it, whether copied as it is measured or not; CR LF pairs before and after it change nothing.
TEST(CardLength, MeasuredTextEndsAtItsFirstNul) {
    for (const std::size_t size : sizes) {
        std::string text(size, 'x');
        for (std::size_t at = 0; at + 1 < size; at += 7) text.replace(at, 2, "\r\n");
        for (const deck::MeasuredText whole : {deck::measuretonul(text), copied(text)}) {
            ASSERT_EQ(whole.bytes, size);
            ASSERT_EQ(whole.characters, bytebybyte(text)) << size << " bytes";
        }
        for (std::size_t at = 0; at < size; ++at) {
            for (const bool later : {false, true}) {  // a later NUL changes nothing
                std::string cut = text;
                cut[at] = '\0';
                if (later) cut[size - 1] = '\0';
                for (const deck::MeasuredText m : {deck::measuretonul(cut), copied(cut)}) {
                    ASSERT_EQ(m.bytes, at) << size << " bytes, a NUL at " << at;
                    ASSERT_EQ(m.characters, bytebybyte(std::string_view(cut).substr(0, at)))
                        << size << " bytes, a NUL at " << at;
                }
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
