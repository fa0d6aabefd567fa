/*
 * Checks how deck::placeframe fits a stored window frame to a desktop. One parameterised test runs
 * over a table of frames, each with the frame expected back, on a shared constant desktop. The
 * numbers in a Rect are left, top, width and height.
 */
#include "deck/placement.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using deck::Desktop;
using deck::Rect;

// Two screens side by side, a panel along the bottom of the primary one on the left.
const Desktop twoscreens{
    {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}}, {0, 0, 3200, 1048}, {0, 0, 1920, 1048}};

struct PlaceCase {
    const char* name;
    Rect stored;
    Rect placed;
};

class Place : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Place, KeepsWhatADesktopCanShow) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(deck::placeframe(c.stored, 30, twoscreens, {300, 200}), c.placed);
}

// A frame out of sight is centred in the desktop's last rectangle: (1920 - 465) / 2 gives 727 and
// (1048 - 338) / 2 gives 355. FarOffAndWide is wider than that rectangle, so its left stops at 0.
// Sizes are held between 300 x 200 and 3200 x 1048. In FarOffAndHuge, position plus size would
// overflow an int.
INSTANTIATE_TEST_SUITE_P(
    Placement, Place,
    ::testing::Values(
        PlaceCase{"AsStored", {40, 50, 465, 338}, {40, 50, 465, 338}},
        PlaceCase{"SmallerThanDesigned", {40, 50, 320, 210}, {40, 50, 320, 210}},
        PlaceCase{"SmallerThanUsable", {40, 50, 120, 90}, {40, 50, 300, 200}},
        PlaceCase{"NoWidth", {40, 50, 0, 338}, {40, 50, 300, 338}},
        PlaceCase{"NarrowestMapped", {40, 50, 2, 338}, {40, 50, 300, 338}},
        PlaceCase{"NegativeWidth", {40, 50, -1, 338}, {40, 50, 300, 338}},
        PlaceCase{"NegativeHeight", {40, 50, 465, -500}, {40, 50, 465, 200}},
        PlaceCase{"OnTheSecondScreen", {2500, 900, 465, 338}, {2500, 900, 465, 338}},
        PlaceCase{"TitleBarPartlySeen", {-400, -20, 465, 338}, {-400, -20, 465, 338}},
        PlaceCase{"TooLargeForAnyScreen", {10, 20, 100000, 100000}, {0, 0, 3200, 1048}},
        PlaceCase{"TooTallOnly", {10, 20, 465, 5000}, {10, 0, 465, 1048}},
        PlaceCase{"LargestInt", {0, 0, INT_MAX, INT_MAX}, {0, 0, 3200, 1048}},
        PlaceCase{"NoSize", {5, 6, -7, -8}, {5, 6, 300, 200}},
        PlaceCase{"AboveEveryScreen", {100, -500, 465, 338}, {727, 355, 465, 338}},
        PlaceCase{"BelowTheShorterScreen", {2500, 1030, 465, 338}, {727, 355, 465, 338}},
        PlaceCase{"FarLeft", {-5000, 40, 465, 338}, {727, 355, 465, 338}},
        PlaceCase{"FarOffAndHuge", {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {0, 0, 3200, 1048}},
        PlaceCase{"FarOffAndWide", {INT_MIN, 0, 2500, 200}, {0, 424, 2500, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
