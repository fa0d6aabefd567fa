/*
 * Runs print-dialog choices through print::cardrun for a deck of 10 cards. Choosing all ignores
 * both numbers, so 5..3 still gives 1..10; a range must keep 1 <= from <= to <= 10, and 8..11
 * gives nullopt instead of being cut to 8..10.
 */
#include "print/cardrun.h"

#include <gtest/gtest.h>

namespace {

struct RunCase {
    bool all;
    int from, to;
    std::optional<print::CardRun> run;  // of a deck of 10 cards
};

TEST(CardRun, DialogRangeAgainstADeckOfTen) {
    const RunCase cases[] = {
        {true, 0, 0, print::CardRun{1, 10}}, {true, 5, 3, print::CardRun{1, 10}},
        {false, 3, 5, print::CardRun{3, 5}}, {false, 1, 10, print::CardRun{1, 10}},
        {false, 7, 7, print::CardRun{7, 7}}, {false, 0, 4, std::nullopt},
        {false, 5, 3, std::nullopt},         {false, 8, 11, std::nullopt},
        {false, -1, 2, std::nullopt},        {false, 11, 12, std::nullopt},
    };
    for (const RunCase& c : cases) {
        EXPECT_EQ(print::cardrun(c.all, c.from, c.to, 10), c.run)
            << (c.all ? "all" : "range") << " " << c.from << ".." << c.to;
    }
}

}  // namespace
