// Work side by side on kept threads: every part done once, batch after batch, a part's failure
// told to the caller only when every part has ended, and no more threads than the processors the
// process may run on.
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <cstdlib>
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

// A process held to some of the machine's processors splits its work for those: for one, it
// does not split it at all. Each count is asked in a new process, as it is asked once.
TEST(SideBySide, PartsForTheProcessorsTheProcessMayRunOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    cpu_set_t mine;
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    struct Case {
        int processors;
        std::size_t parts;  // for a file far larger than the least part
    };
    for (const Case c : {Case{1, 1}, Case{2, 8}, Case{3, 12}}) {
        if (CPU_COUNT(&mine) < c.processors) continue;  // not on this machine
        cpu_set_t held;
        CPU_ZERO(&held);
        for (int cpu = 0, taken = 0; taken < c.processors; ++cpu) {
            if (!CPU_ISSET(cpu, &mine)) continue;
            CPU_SET(cpu, &held);
            ++taken;
        }
        EXPECT_EXIT(
            {
                if (sched_setaffinity(0, sizeof held, &held) != 0) std::_Exit(2);
                std::_Exit(contacts::partsfor(std::size_t{1} << 30) == c.parts ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << c.processors << " processors";
    }
}

}  // namespace
