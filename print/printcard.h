// A single card on a page of its own: a font a fifth of an inch high, one-inch margins all round;
// what does not fit is cut off at the bottom margin.
#pragma once

#include <string>

#include "print/canvas.h"

namespace print {

Rect cardrect(const Canvas& canvas);
void printcard(Canvas& canvas, const std::string& text);

}  // namespace print
