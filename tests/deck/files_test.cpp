#include "deck/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/scratchdir.h"

namespace {

using testsupport::readfile;
using testsupport::ScratchDir;

// More pieces than one system call takes, empty ones among them, come out whole and in order.
TEST(Files, PiecesAreWrittenWholeAndInOrder) {
    std::vector<std::string> texts;
    for (int i = 0; i < 3 * IOV_MAX + 7; ++i) texts.push_back(std::string(i % 4, 'a' + i % 26));
    const std::vector<std::string_view> pieces(texts.begin(), texts.end());
    std::string expected;
    for (const std::string& t : texts) expected += t;

    ScratchDir dir;
    const int fd = open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(deck::files::writeall(fd, pieces));
    close(fd);
    EXPECT_EQ(readfile(dir / "out"), expected);
}

}  // namespace
