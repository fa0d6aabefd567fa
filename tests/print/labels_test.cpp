/*
 * Checks where labels and envelope addresses land on the page and what text is put there. The
 * geometry tests hand a Device straight to the rectangle functions: dots per inch across and down,
 * then printable width and height in dots. The printing tests build a RecordingCanvas from the
 * same four numbers as at300 and read its drawn list afterwards, so they expect the same
 * rectangles again.
 */
#include "print/labels.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/support/recordingcanvas.h"

namespace {

using print::Rect;
using print::Stock;
using testsupport::Drawn;
using testsupport::RecordingCanvas;

// 300 dots per inch both ways, 8 by 10.5 inches printable.
const print::Device at300{300, 300, 2400, 3150};

struct LabelCase {
    Stock stock;
    // Both count from 1, so 1, 1 is the top left label and 10, 3 the last one on an avery5260
    // sheet.
    int row, column;
    Rect rect;
};

// Offsets are taken from the middle of the page. For avery5260 the left edge is 1200 - 1155 = 45
// and the top 1575 - 1470 + 30 = 135; each column adds 849 dots and each row 300, so row 10 starts
// at 135 + 9 * 300 = 2835. For avery5262 column 2 the left edge is 1200 - 1181.25 + 1275 =
// 1293.75, which rounds to 1294.
TEST(LabelRect, WorkedExamplesAt300Dpi) {
    const LabelCase cases[] = {
        {Stock::avery5260, 1, 1, {45, 135, 795, 405}},
        {Stock::avery5260, 1, 2, {894, 135, 1644, 405}},
        {Stock::avery5260, 10, 3, {1743, 2835, 2493, 3105}},
        {Stock::avery5262, 1, 1, {19, 232, 1159, 577}},  // top 232.5 goes to the even 232
        {Stock::avery5262, 7, 2, {1294, 2626, 2434, 2971}},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        EXPECT_EQ(print::labelrect(c.stock, at300, c.row, c.column), c.rect);
    }
}

// The halves of a printer whose resolution differs across and down, and a page that is not
// a whole number of inches: each product rounds on its own.
TEST(LabelRect, OtherResolutionsRoundEachProduct) {
    const print::Device d{600, 200, 4961, 2101};  // W div 2 = 2480, V div 2 = 1050
    // 2480 - 2310 + 0 = 170; 170 + 1500; 1050 - 980 + 0 + 20 = 90; 90 + 180
    EXPECT_EQ(print::labelrect(Stock::avery5260, d, 1, 1), (Rect{170, 90, 1670, 270}));
    // 2480 - 2362.5 + 2550 = 2667.5 -> 2668; 1050 - 925 + 400 * 1.33 + 30 = 687
    EXPECT_EQ(print::labelrect(Stock::avery5262, d, 3, 2), (Rect{2668, 687, 2668 + 2280, 917}));
}

// In extended precision 5700 x 1.33 comes out a hair above 7581, so the half that follows
// rounds up; in double it would be an exact half and go to the even neighbour below.
TEST(LabelRect, ProductsAreTakenInExtendedPrecision) {
    // The height is chosen to land on a half: 5701 - 5272.5 + 5 * 1140 * 1.33 + 171 = 8180.5,
    // where rounding to even would give 8180 and not 8181.
    const print::Device d{1140, 1140, 9120, 11402};
    EXPECT_EQ(print::labelrect(Stock::avery5262, d, 6, 1).top, 8181);
}

// The return address fills the upper left quarter, moved in by a quarter inch (300 / 4 = 75) at
// its left and top only. The address runs from the middle of the page, 1200, 1575, to its far
// corner.
TEST(Envelope, QuartersOfThePrintableArea) {
    EXPECT_EQ(print::returnaddressrect(at300), (Rect{75, 75, 1200, 1575}));
    EXPECT_EQ(print::addressrect(at300), (Rect{1200, 1575, 2400, 3150}));
    // A quarter inch at 150 dpi is 37.5, rounded to the even 38; odd sizes drop the half.
    const print::Device at150{150, 150, 1201, 1577};
    EXPECT_EQ(print::returnaddressrect(at150), (Rect{38, 38, 600, 788}));
    EXPECT_EQ(print::addressrect(at150), (Rect{600, 788, 1201, 1577}));
}

// An avery5260 sheet has 10 rows of 3 and an avery5262 sheet 7 rows of 2. An envelope has no label
// even at 1, 1.
TEST(Sheet, RowsAndColumnsOfEachStock) {
    struct Case {
        Stock stock;
        int row, column;
        bool on;
    } cases[] = {
        {Stock::avery5260, 1, 1, true},   {Stock::avery5260, 10, 3, true},
        {Stock::avery5260, 11, 1, false}, {Stock::avery5260, 1, 4, false},
        {Stock::avery5260, 1, 0, false},  {Stock::avery5260, 0, 1, false},
        {Stock::avery5262, 7, 2, true},   {Stock::avery5262, 8, 1, false},
        {Stock::avery5262, 1, 3, false},  {Stock::avery5262, -1, 1, false},
        {Stock::envelope, 1, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(print::onsheet(c.stock, c.row, c.column), c.on)
            << "row " << c.row << " column " << c.column;
}

// Blanks are skipped, then come an optional sign, an optional $ for hexadecimal, and digits up to
// the first character that does not fit. A tab is not skipped, so "\t1" reads as 0. Without digits
// the result is 0, which onsheet turns down as a row or column; a number too large stops at the
// limit of int.
TEST(BoxNumber, ReadsAsMuchOfANumberAsThereIs) {
    const std::pair<const char*, int> cases[] = {
        {"1", 1},
        {"10", 10},
        {"  3", 3},
        {"2x", 2},
        {"", 0},
        {"x2", 0},
        {"-1", -1},
        {"+2", 2},
        {"$A", 10},
        {"$a", 10},
        {"$", 0},
        {"-$3", -3},
        {"3 4", 3},
        {"007", 7},
        {" -", 0},
        {"\t1", 0},
        {"1.5", 1},
        {"$1g", 1},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(print::boxnumber(text), value) << text;
}

// The three separators are written even around empty lines, so an empty address still gives a text
// that is not empty.
TEST(ReturnAddress, FourLinesWithLfCrBetweenThem) {
    EXPECT_EQ(print::returnaddresstext({"Ann Lee", "1 Elm St", "", ""}),
              "Ann Lee\n\r1 Elm St\n\r\n\r");
    EXPECT_EQ(print::returnaddresstext({"", "", "", ""}), "\n\r\n\r\n\r");
}

// The return address borrows only the font name from the chosen font; its size stays 10 while the
// address gets the full 14. It is drawn first, so it is drawn[0].
TEST(PrintEnvelope, ReturnAddressAtTenPointsThenTheAddress) {
    RecordingCanvas canvas(300, 300, 2400, 3150);
    const std::array<std::string, 4> from{"Ann Lee", "1 Elm St", "", ""};
    print::printenvelope(canvas, {"Times", 14}, "Bob Roe\r\n2 Oak Ave\r\n", &from);
    ASSERT_EQ(canvas.drawn.size(), 2u);
    const Drawn& ret = canvas.drawn[0];
    EXPECT_EQ(ret.kind, Drawn::box);
    EXPECT_EQ(ret.rect, (Rect{75, 75, 1200, 1575}));
    EXPECT_EQ(ret.content, "Ann Lee\n\r1 Elm St\n\r\n\r");
    EXPECT_EQ(ret.fontname, "Times");
    EXPECT_EQ(ret.fontsize, 10);
    const Drawn& to = canvas.drawn[1];
    EXPECT_EQ(to.rect, (Rect{1200, 1575, 2400, 3150}));
    EXPECT_EQ(to.content, "Bob Roe\r\n2 Oak Ave\r\n");
    EXPECT_EQ(to.fontname, "Times");
    EXPECT_EQ(to.fontsize, 14);
    EXPECT_EQ(canvas.pages().size(), 1u);
}

TEST(PrintEnvelope, WithoutReturnAddressOnlyTheAddress) {
    RecordingCanvas canvas(300, 300, 2400, 3150);
    print::printenvelope(canvas, {"Arial", 12}, "Bob", nullptr);
    ASSERT_EQ(canvas.drawn.size(), 1u);
    EXPECT_EQ(canvas.drawn[0].rect, (Rect{1200, 1575, 2400, 3150}));
    EXPECT_EQ(canvas.drawn[0].fontsize, 12);
}

// The limit applies to the joined return address, not to each line: 300 + 2 for the separator +
// 197 = 499, which leaves nothing of lines three and four.
TEST(PrintEnvelope, TextsAreCutAfter499Characters) {
    RecordingCanvas canvas(300, 300, 2400, 3150);
    const std::string line(300, 'x');
    const std::array<std::string, 4> from{line, line, line, line};
    const std::string address(600, 'a');
    print::printenvelope(canvas, {"Arial", 14}, address, &from);
    ASSERT_EQ(canvas.drawn.size(), 2u);
    EXPECT_EQ(canvas.drawn[0].content, line + "\n\r" + line.substr(0, 197));
    EXPECT_EQ(canvas.drawn[1].content, std::string(499, 'a'));
}

// The label text has the same limit as the envelope, so 510 characters become 499, and the
// rectangle is that of row 7, column 2 in the worked examples.
TEST(PrintLabel, OneLabelInTheChosenFont) {
    RecordingCanvas canvas(300, 300, 2400, 3150);
    print::printlabel(canvas, Stock::avery5262, 7, 2, {"Arial", 14}, std::string(510, 'b'));
    ASSERT_EQ(canvas.drawn.size(), 1u);
    const Drawn& d = canvas.drawn[0];
    EXPECT_EQ(d.kind, Drawn::box);
    EXPECT_EQ(d.rect, (Rect{1294, 2626, 2434, 2971}));
    EXPECT_EQ(d.content, std::string(499, 'b'));
    EXPECT_EQ(d.fontname, "Arial");
    EXPECT_EQ(d.fontsize, 14);
    EXPECT_EQ(canvas.pages().size(), 1u);
}

}  // namespace
