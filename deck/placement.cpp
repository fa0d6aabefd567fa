#include "deck/placement.h"

#include <algorithm>
#include <cstdint>

namespace deck {
namespace {

// Stored values may be anything an int holds: sums are taken in 64 bits.
bool overlaps(const Rect& a, const Rect& b) {
    const std::int64_t aright = std::int64_t{a.left} + a.width;
    const std::int64_t abottom = std::int64_t{a.top} + a.height;
    const std::int64_t bright = std::int64_t{b.left} + b.width;
    const std::int64_t bbottom = std::int64_t{b.top} + b.height;
    return a.left < bright && b.left < aright && a.top < bbottom && b.top < abottom;
}

}  // namespace

Rect placeframe(Rect stored, int titleheight, const Desktop& desktop, Size minimum) {
    Rect frame = stored;
    const Rect& a = desktop.available;
    // A frame cut down to the available area is put within it too.
    if (frame.width > a.width) {
        frame.width = a.width;
        frame.left = a.left;
    }
    if (frame.height > a.height) {
        frame.height = a.height;
        frame.top = a.top;
    }
    // A window too small to show its menus and letters (or of no size at all, which the desktop
    // never maps) is of no use.
    frame.width = std::max(frame.width, minimum.width);
    frame.height = std::max(frame.height, minimum.height);
    const Rect title{frame.left, frame.top, std::max(frame.width, 1), std::max(titleheight, 1)};
    const bool seen = std::any_of(desktop.screens.begin(), desktop.screens.end(),
                                  [&](const Rect& screen) { return overlaps(title, screen); });
    if (!seen) {
        const Rect& p = desktop.primary;
        frame.left = p.left + std::max(0, (p.width - frame.width) / 2);
        frame.top = p.top + std::max(0, (p.height - frame.height) / 2);
    }
    return frame;
}

}  // namespace deck
