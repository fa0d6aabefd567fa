#include "print/textlayout.h"

#include <gtest/gtest.h>

namespace {

using print::TextRun;

// Every character 10 wide, a tab stop every 80.
print::CharWidths tenwide() {
    print::CharWidths w;
    w.fill(10);
    return w;
}

std::vector<TextRun> layout(std::string_view text, double width = 100) {
    return print::layouttext(text, width, 80, tenwide());
}

TEST(TextLayout, LineBreaksOfEveryKind) {
    EXPECT_EQ(layout("ab\r\ncd\n\ref\ngh\rij\r\n"),
              (std::vector<TextRun>{
                  {0, 0, "ab"}, {1, 0, "cd"}, {2, 0, "ef"}, {3, 0, "gh"}, {4, 0, "ij"}}));
    // An empty line takes its place; the break that ends the text adds none.
    EXPECT_EQ(layout("a\r\n\r\nb\r\n"), (std::vector<TextRun>{{0, 0, "a"}, {2, 0, "b"}}));
}

TEST(TextLayout, WrapsAtTheBlankBeforeTheWordThatPassesTheEdge) {
    // "Smith & Jones" is 130 wide: "Jones" goes down, the blank before it is dropped.
    EXPECT_EQ(layout("Smith & Jones"), (std::vector<TextRun>{{0, 0, "Smith &"}, {1, 0, "Jones"}}));
    // Exactly the width fits.
    EXPECT_EQ(layout("abcde fghi"), (std::vector<TextRun>{{0, 0, "abcde fghi"}}));
    // Several blanks at a break all go; blanks that begin a line stay.
    EXPECT_EQ(layout("  abcde    fghij"),
              (std::vector<TextRun>{{0, 0, "  abcde"}, {1, 0, "fghij"}}));
}

TEST(TextLayout, WordWiderThanTheLineBreaksBetweenCharacters) {
    EXPECT_EQ(layout("ab abcdefghijklmnopqrstuvwxyz"),
              (std::vector<TextRun>{
                  {0, 0, "ab"}, {1, 0, "abcdefghij"}, {2, 0, "klmnopqrst"}, {3, 0, "uvwxyz"}}));
}

TEST(TextLayout, TabsMoveToTheNextStop) {
    EXPECT_EQ(layout("a\tb", 1000), (std::vector<TextRun>{{0, 0, "a"}, {0, 80, "b"}}));
    EXPECT_EQ(layout("abcdefgh\tb", 1000),
              (std::vector<TextRun>{{0, 0, "abcdefgh"}, {0, 160, "b"}}));
    EXPECT_EQ(layout("\t\tx", 1000), (std::vector<TextRun>{{0, 160, "x"}}));
    // A word after a tab that passes the edge goes to the next line, at its start.
    EXPECT_EQ(layout("abc\tdefg", 100), (std::vector<TextRun>{{0, 0, "abc"}, {1, 0, "defg"}}));
}

TEST(TextLayout, MeasuresEachCharacterByItsOwnWidth) {
    print::CharWidths w = tenwide();
    w['W'] = 40;
    EXPECT_EQ(print::layouttext("WW WW", 100, 80, w),
              (std::vector<TextRun>{{0, 0, "WW"}, {1, 0, "WW"}}));
    EXPECT_EQ(print::layouttext("ii ii", 100, 80, w), (std::vector<TextRun>{{0, 0, "ii ii"}}));
}

// The weights of the classic text metric: "e" 100 and the blank 166 in a thousand, and so on.
TEST(TextLayout, AverageCharacterWidthWeighsTheLettersAndTheBlank) {
    EXPECT_EQ(print::averagecharwidth(tenwide()), 10);
    print::CharWidths only{};
    only['e'] = 1000;
    EXPECT_EQ(print::averagecharwidth(only), 100);
    only['e'] = 0;
    only[' '] = 1000;
    EXPECT_EQ(print::averagecharwidth(only), 166);
    only['A'] = only['W'] = 5000;  // capitals and the rest do not count
    EXPECT_EQ(print::averagecharwidth(only), 166);
}

}  // namespace
