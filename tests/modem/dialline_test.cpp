// The dialer's line against a pseudo-terminal peer: the bytes of each command, the hang-up that
// closing owes an off-hook modem, and a line left as the system set it. A flush of a pty drops
// what its master has not read, so the peer reads each command before the next one goes out.
#include "modem/dialline.h"

#include <gtest/gtest.h>

#include <cstring>

#include "modem/commands.h"
#include "tests/support/ptypeer.h"

namespace {

using modem::DialResult;
using testsupport::PtyPeer;

// Spelled out here instead of taken from modem::hangupcommand, so that a change to that constant
// fails the comparisons and does not pass along with them.
const std::string hangup = "+++ATMH\r";

TEST(Commands, Bytes) {
    // Five bytes go before the number and one after it: 5 + 7 + 1 = 13. The same sum puts
    // modem::maxnumber at 121, since the longest command is 127 bytes.
    EXPECT_EQ(modem::dialcommand("5551234"), "ATM1D5551234\r");
    EXPECT_EQ(modem::dialcommand("5551234").size(), 13u);
    EXPECT_EQ(modem::hangupcommand, hangup);
    EXPECT_EQ(modem::hangupcommand.size(), 8u);
    EXPECT_EQ(modem::dialcommand(std::string(modem::maxnumber, '9')).size(), 127u);
}

TEST(DialLine, DialWritesTheNumberAsItIs) {
    const char* numbers[] = {"5551234", "(555) 123-4567", "9,,1 800 555 0199", "*70W555#", ""};
    // Each number gets a peer and a line of its own, so every dial here also has to open the port.
    for (const char* number : numbers) {
        PtyPeer peer;
        modem::DialLine line;
        line.activate();
        EXPECT_EQ(line.dial(peer.port(), number), DialResult::dialled) << line.failure();
        // Brackets, spaces, commas and service codes go out unchanged. The empty number is dialled
        // too, as "ATM1D\r", and leaves the line off hook like the others.
        const std::string expected = std::string("ATM1D") + number + "\r";
        EXPECT_EQ(peer.read(expected.size()), expected);
        EXPECT_TRUE(line.offhook());
        EXPECT_TRUE(line.isopen());
        EXPECT_TRUE(line.lastwriteok());
    }
}

TEST(DialLine, TalkHangsUpEachTimeAndKeepsThePort) {
    PtyPeer peer;
    modem::DialLine line;
    line.activate();
    ASSERT_EQ(line.dial(peer.port(), "5551234"), DialResult::dialled);
    EXPECT_EQ(peer.read(13), "ATM1D5551234\r");
    // The second round starts with the modem already on hook: talk() writes its hang-up again all
    // the same, where close() would write nothing.
    for (int i = 0; i < 2; ++i) {
        line.talk();
        EXPECT_EQ(peer.read(8), hangup);
        EXPECT_FALSE(line.offhook());
        EXPECT_TRUE(line.isopen());
        EXPECT_FALSE(testsupport::lockable(peer.port()));
    }
}

// What closing writes: the hang-up when the modem is off hook, then nothing, and the port free.
TEST(DialLine, CloseHangsUpOnlyAnOffHookModem) {
    const struct {
        const char* what;
        bool dial, talk;
        // What close() itself must add once the earlier commands have been read off. It is empty
        // after talk(), which has already hung up, and before a dial, when there is no port to
        // write to.
        std::string after;
    } cases[] = {
        {"after dial", true, false, hangup},
        {"after talk", true, true, ""},
        {"before dial", false, false, ""},
    };
    for (const auto& c : cases) {
        PtyPeer peer;
        modem::DialLine line;
        line.activate();
        if (c.dial) {
            ASSERT_EQ(line.dial(peer.port(), "5551234"), DialResult::dialled);
            EXPECT_EQ(peer.read(13), "ATM1D5551234\r");
        }
        if (c.talk) {
            line.talk();
            EXPECT_EQ(peer.read(8), hangup);
        }
        line.close();
        EXPECT_EQ(peer.read(c.after.size()), c.after) << c.what;
        EXPECT_FALSE(line.isopen()) << c.what;
        EXPECT_FALSE(line.offhook()) << c.what;
        EXPECT_TRUE(testsupport::lockable(peer.port())) << c.what;
    }
}

TEST(DialLine, DialAgainReusesTheOpenPort) {
    PtyPeer peer;
    modem::DialLine line;
    line.activate();
    ASSERT_EQ(line.dial(peer.port(), "5551234"), DialResult::dialled);
    EXPECT_EQ(peer.read(13), "ATM1D5551234\r");
    line.talk();
    EXPECT_EQ(peer.read(8), hangup);
    // The port is still held from the first dial, and a second open of a held port is refused, so
    // a line that opened it anew without letting go would return notopened here.
    EXPECT_EQ(line.dial(peer.port(), "5559876"), DialResult::dialled);
    EXPECT_EQ(peer.read(13), "ATM1D5559876\r");
    EXPECT_TRUE(line.offhook());
}

TEST(DialLine, TalkWithoutAPortWritesNothing) {
    modem::DialLine line;
    line.activate();
    line.talk();
    EXPECT_FALSE(line.isopen());
    EXPECT_FALSE(line.offhook());
    line.close();
}

TEST(DialLine, PortThatDoesNotOpenWritesNothing) {
    PtyPeer peer;
    // Keeps the peer's port taken for the whole test, which is what makes the last case fail as in
    // use.
    modem::DialLine holder;
    ASSERT_EQ(holder.dial(peer.port(), "1"), DialResult::dialled);
    // Taking the holder's own command off the peer first means that the read at the end can only
    // find bytes from the refused lines.
    EXPECT_EQ(peer.read(7), "ATM1D1\r");
    const struct {
        std::string name;
        const char* failure;
    } cases[] = {
        {"/dev/null", "not a terminal device"},
        {"ttyVellumarNone", "No such file or directory"},
        {peer.port(), "in use by another program"},
    };
    for (const auto& c : cases) {
        modem::DialLine line;
        line.activate();
        EXPECT_EQ(line.dial(c.name, "5551234"), DialResult::notopened) << c.name;
        EXPECT_EQ(line.failure(), c.failure);
        // The device is filled in even when the open fails, so a message can name what was tried.
        EXPECT_EQ(line.device(), modem::devicepath(c.name));
        EXPECT_FALSE(line.isopen());
        EXPECT_FALSE(line.offhook());
        line.close();
    }
    EXPECT_EQ(peer.read(), "");
}

// A line whose far end has gone takes no dial command; the hang-up is still tried at close.
TEST(DialLine, ShortDialWriteLeavesTheModemOffHook) {
    PtyPeer peer;
    modem::DialLine line;
    line.activate();
    ASSERT_EQ(line.dial(peer.port(), "5551234"), DialResult::dialled);
    peer.hangup();
    EXPECT_EQ(line.dial(peer.port(), "5551234"), DialResult::writefailed);
    EXPECT_FALSE(line.lastwriteok());
    // The failed write still counts as off hook, and that state is what makes close() try the
    // hang-up. Closing clears it although the far end is gone.
    EXPECT_TRUE(line.offhook());
    line.close();
    EXPECT_FALSE(line.isopen());
    EXPECT_FALSE(line.offhook());
}

TEST(DialLine, LeavesTheLineSettingsAlone) {
    PtyPeer peer;
    const termios before = peer.linesettings();
    {
        // The block ends the line's life before the settings are read again, so whatever its
        // destructor does to the port is covered too.
        modem::DialLine line;
        line.activate();
        ASSERT_EQ(line.dial(peer.port(), "5551234"), DialResult::dialled);
        EXPECT_EQ(peer.read(13), "ATM1D5551234\r");
        line.talk();
        EXPECT_EQ(peer.read(8), hangup);
    }
    const termios after = peer.linesettings();
    EXPECT_EQ(cfgetospeed(&after), B2400);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

}  // namespace
