// Port names, what the port refuses to open, and the exclusive hold on an open port.
#include "modem/port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/ptypeer.h"
#include "tests/support/scratchdir.h"

namespace {

using testsupport::PtyPeer;

TEST(DevicePath, NamesMapToDevices) {
    const struct {
        const char* name;
        const char* device;
    } cases[] = {
        {"COM1", "/dev/ttyS0"},
        {"com2", "/dev/ttyS1"},
        {"cOm10", "/dev/ttyS9"},
        {"ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/serial/by-id/usb-modem", "/dev/serial/by-id/usb-modem"},
        {"../etc/passwd", "../etc/passwd"},  // a name with a "/" is a path, taken as it is
        {"COM0", "/dev/COM0"},               // there is no COM0
        {"COM01", "/dev/COM01"},
        {"COM", "/dev/COM"},
        {"COM1x", "/dev/COM1x"},
        {"COM99999999999", "/dev/COM99999999999"},
        {"CQM1", "/dev/CQM1"},
        {"", "/dev/"},
    };
    for (const auto& c : cases) EXPECT_EQ(modem::devicepath(c.name), c.device) << c.name;
}

TEST(UsbSerialPorts, ListsTheModemsThatMayBeThereInOrder) {
    testsupport::ScratchDir dev;
    for (const char* name : {"ttyACM10", "ttyUSB0", "ttyACM2", "ttyACM0", "ttyS0", "ttyACM",
                             "ttyACMx", "ttyUSB1a", "tty", "null"})
        testsupport::writefile(dev / name, "");
    EXPECT_EQ(modem::usbserialports(dev.path().string()),
              (std::vector<std::string>{"ttyACM0", "ttyACM2", "ttyACM10", "ttyUSB0"}));
    EXPECT_TRUE(modem::usbserialports((dev / "none").string()).empty());
}

TEST(OpenPort, RefusesWhatIsNotATerminal) {
    testsupport::ScratchDir dir;
    const std::string file = (dir / "vellumar.db").string();
    testsupport::writefile(file, "cards");
    chmod(file.c_str(), 0600);
    const struct {
        std::string name;
        const char* failure;
    } cases[] = {
        {file, "not a terminal device"},
        {dir.path().string(), "not a terminal device"},
        {"/dev/null", "not a terminal device"},  // a device, but no line
        {"ttyVellumarNone", "No such file or directory"},
        {(dir / "none").string(), "No such file or directory"},
    };
    for (const auto& c : cases) {
        modem::OpenedPort opened = modem::openport(c.name);
        EXPECT_FALSE(opened.port.isopen()) << c.name;
        EXPECT_EQ(opened.failure, c.failure) << c.name;
        EXPECT_EQ(opened.device, modem::devicepath(c.name));
    }
    EXPECT_EQ(testsupport::readfile(file), "cards");
}

TEST(OpenPort, OpensATerminalAndWritesCommandsWhole) {
    PtyPeer peer;
    modem::OpenedPort opened = modem::openport(peer.port());
    ASSERT_TRUE(opened.port.isopen()) << opened.failure;
    EXPECT_EQ(opened.failure, "");
    EXPECT_EQ(opened.device, peer.port());
    EXPECT_TRUE(opened.port.purge());
    EXPECT_TRUE(opened.port.write("AT\r"));
    EXPECT_EQ(peer.read(3), "AT\r");
    opened.port.close();
    EXPECT_FALSE(opened.port.isopen());
    EXPECT_FALSE(opened.port.write("AT\r"));
    EXPECT_FALSE(opened.port.purge());
}

TEST(OpenPort, WriteToALineThatIsGoneFails) {
    PtyPeer peer;
    modem::OpenedPort opened = modem::openport(peer.port());
    ASSERT_TRUE(opened.port.isopen());
    peer.hangup();
    EXPECT_FALSE(opened.port.write("ATM1D5551234\r"));
}

// While the port is open here, no other process can take it the same way, root included (whom
// TIOCEXCL lets in), and a second open here is refused. Once closed, it can be taken again.
TEST(OpenPort, HeldExclusivelyWhileOpen) {
    PtyPeer peer;
    ASSERT_TRUE(testsupport::lockable(peer.port()));
    {
        modem::OpenedPort opened = modem::openport(peer.port());
        ASSERT_TRUE(opened.port.isopen());
        EXPECT_FALSE(testsupport::lockable(peer.port()));
        modem::OpenedPort second = modem::openport(peer.port());
        EXPECT_FALSE(second.port.isopen());
        EXPECT_EQ(second.failure, "in use by another program");
        EXPECT_TRUE(opened.port.isopen());  // the refused second open took nothing from it
        EXPECT_TRUE(opened.port.write("AT\r"));
    }
    EXPECT_EQ(peer.read(3), "AT\r");
    EXPECT_TRUE(testsupport::lockable(peer.port()));
}

// Another user cannot even open the port while it is open here, and can once it is closed.
TEST(OpenPort, KeepsOtherUsersOutWhileOpen) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can try as another user";
    PtyPeer peer;
    ASSERT_TRUE(testsupport::openableasnobody(peer.port()));
    {
        modem::OpenedPort opened = modem::openport(peer.port());
        ASSERT_TRUE(opened.port.isopen());
        EXPECT_FALSE(testsupport::openableasnobody(peer.port()));
    }
    EXPECT_TRUE(testsupport::openableasnobody(peer.port()));
}

// A port that a program which takes no lock holds for itself is refused too, and keeps its
// exclusive hold after the refusal.
TEST(OpenPort, RefusesALineThatAnotherProgramHoldsExclusively) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can open a line held exclusively";
    PtyPeer peer;
    const int other = open(peer.port().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(ioctl(other, TIOCEXCL), 0);
    modem::OpenedPort opened = modem::openport(peer.port());
    EXPECT_FALSE(opened.port.isopen());
    EXPECT_EQ(opened.failure, "in use by another program");
    EXPECT_FALSE(testsupport::openableasnobody(peer.port()));
    close(other);
}

// A line stopped by the modem's flow control holds a write for as long as it stays stopped: the
// command fails within its time, the caller's waiting runs meanwhile, and the close that
// follows neither waits for the line nor leaves it barred.
TEST(Port, AStoppedLineFailsTheCommandInTime) {
    PtyPeer peer;
    modem::Port port = modem::openport(peer.port()).port;
    ASSERT_TRUE(port.isopen());
    peer.pause();
    int waits = 0;
    EXPECT_FALSE(port.write("ATM1D5551234\r", std::chrono::milliseconds(300), [&] { ++waits; }));
    EXPECT_GT(waits, 2);
    port.close();
    peer.resume();
    EXPECT_EQ(peer.read(), "");
    EXPECT_TRUE(testsupport::lockable(peer.port()));
    modem::Port again = modem::openport(peer.port()).port;
    EXPECT_TRUE(again.isopen());
    EXPECT_TRUE(again.write("AT\r"));
    EXPECT_EQ(peer.read(3), "AT\r");
}

// A line that resumes within the command's time takes the command whole.
TEST(Port, ALineThatResumesTakesTheCommand) {
    PtyPeer peer;
    modem::Port port = modem::openport(peer.port()).port;
    ASSERT_TRUE(port.isopen());
    peer.pause();
    int waits = 0;
    EXPECT_TRUE(port.write("ATM1D5551234\r", modem::commandtime, [&] {
        if (++waits == 5) peer.resume();
    }));
    EXPECT_EQ(peer.read(13), "ATM1D5551234\r");
}

TEST(Port, MovesItsLine) {
    PtyPeer peer;
    modem::Port port = modem::openport(peer.port()).port;
    ASSERT_TRUE(port.isopen());
    modem::Port other = std::move(port);
    EXPECT_FALSE(port.isopen());
    EXPECT_TRUE(other.write("ATH\r"));
    EXPECT_EQ(peer.read(4), "ATH\r");
    port = std::move(other);
    EXPECT_TRUE(port.isopen());
    EXPECT_FALSE(testsupport::lockable(peer.port()));
}

}  // namespace
