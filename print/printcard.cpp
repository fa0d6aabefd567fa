/*
 * Sets Arial at a height taken from the vertical resolution, 60 units at 300 dots per inch, then
 * draws within cardrect.
 */
#include "print/printcard.h"

#include "print/round.h"

namespace print {

Rect cardrect(const Canvas& canvas) {
    return {canvas.dpix(), canvas.dpiy(), canvas.pagewidth() - canvas.dpix(),
            canvas.pageheight() - canvas.dpiy()};
}

void printcard(Canvas& canvas, const std::string& text) {
    canvas.setfontname("Arial");
    canvas.setfontheight(Round(canvas.dpiy() * 0.2L));
    canvas.drawtext(cardrect(canvas), text);
}

}  // namespace print
