// Work side by side on kept threads: every part done once, batch after batch, and a part's
// failure told to the caller only when every part has ended.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "contacts/sidebyside.h"

namespace {

using contacts::sidebyside;

TEST(SideBySide, EveryPartOnceInEveryBatch) {
    for (std::size_t parts : {1u, 2u, 8u, 3u, 8u}) {
        std::vector<std::atomic<int>> done(parts);
        sidebyside(parts, [&](std::size_t k) { ++done[k]; });
        for (std::size_t k = 0; k < parts; ++k) EXPECT_EQ(done[k], 1) << parts << " parts, part " << k;
    }
}

TEST(SideBySide, AFailureIsThrownWhenEveryPartHasEnded) {
    std::atomic<int> ended = 0;
    EXPECT_THROW(sidebyside(6,
                            [&](std::size_t k) {
                                ++ended;
                                if (k == 3) throw std::runtime_error("part 3");
                            }),
                 std::runtime_error);
    EXPECT_EQ(ended, 6);
    // The threads serve the next batch as before.
    std::atomic<int> next = 0;
    sidebyside(6, [&](std::size_t) { ++next; });
    EXPECT_EQ(next, 6);
}

}  // namespace
