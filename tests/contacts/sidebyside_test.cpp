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

// Batches close on each other's heels: a thread that comes late to one, when its parts are all
// taken, must do nothing of it, nor of the next with the work of the one before.
TEST(SideBySide, BatchesInQuickSuccession) {
    for (int batch = 0; batch < 3000; ++batch) {
        const std::size_t parts = 2 + static_cast<std::size_t>(batch % 7);
        std::vector<std::atomic<int>> done(parts);
        sidebyside(parts, [&](std::size_t k) { done[k] += batch + 1; });
        for (std::size_t k = 0; k < parts; ++k)
            ASSERT_EQ(done[k], batch + 1) << "batch " << batch << ", part " << k;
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
