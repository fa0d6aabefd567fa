// Where the card window goes at start-up, from the frame stored in the settings and the screens
// of this desktop. The stored values themselves stay as they are until the user resizes.
#pragma once

#include <vector>

namespace deck {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Desktop {
    std::vector<Rect> screens;  // every screen, whole
    Rect available;             // what windows may cover, across all screens
    Rect primary;               // what windows may cover on the primary screen
};

struct Size {
    int width = 0;
    int height = 0;
};

// The frame as stored, but no larger than the desktop's available area (and then within it),
// and no smaller than `minimum`, the least in which the window can be used; a frame whose title
// bar (its top `titleheight` pixels) would lie wholly off every screen is centred on the primary
// screen instead.
Rect placeframe(Rect stored, int titleheight, const Desktop& desktop, Size minimum);

}  // namespace deck
