/*
 * Prints one card at several resolutions and checks the single box it draws. The text must arrive
 * unchanged, with its tab and line breaks, since the canvas is given the raw card text.
 */
#include "print/printcard.h"

#include <gtest/gtest.h>

#include "tests/support/recordingcanvas.h"

namespace {

TEST(PrintCard, OneInchMarginsAndAFifthOfAnInchFont) {
    struct Case {
        int dpi, width, height;
        print::Rect rect;
        int font;
    };
    // At 300 dpi the margins leave 300 to 2400 - 300 = 2100 across. The font height is dpi / 5
    // rounded to the nearest dot, so 14.4 gives 14 and 40.6 gives 41.
    const Case cases[] = {
        {300, 2400, 3150, {300, 300, 2100, 2850}, 60},
        {150, 1200, 1575, {150, 150, 1050, 1425}, 30},
        {72, 576, 756, {72, 72, 504, 684}, 14},         // 14.4
        {203, 1624, 2132, {203, 203, 1421, 1929}, 41},  // 40.6
    };
    for (const Case& c : cases) {
        testsupport::RecordingCanvas canvas(c.dpi, c.dpi, c.width, c.height);
        print::printcard(canvas, "Smith & Jones\r\n\tMain St\r\n");
        ASSERT_EQ(canvas.drawn.size(), 1u);
        const auto& d = canvas.drawn[0];
        EXPECT_EQ(d.kind, testsupport::Drawn::box);
        EXPECT_EQ(d.rect, c.rect) << c.dpi;
        EXPECT_EQ(d.fontheight, c.font) << c.dpi;
        EXPECT_EQ(d.fontname, "Arial");
        EXPECT_EQ(d.content, "Smith & Jones\r\n\tMain St\r\n");
    }
}

}  // namespace
