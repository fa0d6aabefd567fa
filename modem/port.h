// The modem's serial port: a terminal device held for this program alone while it is open. The
// port is used with the line settings the system holds for it; nothing here changes them.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace modem {

// A command goes out whole within this time or counts as failed. The line's flow control (a
// modem that sent XOFF, or holds CTS down) can hold a write for ever, and the system sets no
// limit of its own.
inline constexpr std::chrono::milliseconds commandtime{5000};

// Called again and again while a write waits for the line, so that the caller's windows go on
// painting and its signals are heard.
using Waiting = std::function<void()>;

// The device a port name names: "COMn" (any letter case, n from 1) is /dev/ttyS(n-1), a name
// with a "/" is that path, any other name is /dev/ followed by it.
std::string devicepath(std::string_view name);

// The USB serial devices in `devdir` (ttyACMn, ttyUSBn), as which a modem on a USB port shows
// up, by kind and then by number.
std::vector<std::string> usbserialports(const std::string& devdir = "/dev");

struct OpenedPort;
OpenedPort openport(std::string_view name);

class Port {
public:
    Port() = default;  // none open
    ~Port();
    Port(Port&& other) noexcept;
    Port& operator=(Port&& other) noexcept;
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    bool isopen() const { return fd_ >= 0; }

    // Empties both directions of the line, what is still to be sent and what has come in.
    // False when the system refuses.
    bool purge();

    // The command, in as few writes as the line takes; true when every byte of it was written
    // within `limit`.
    bool write(std::string_view command, std::chrono::milliseconds limit = commandtime,
               const Waiting& waiting = {});

    // Gives up exclusive use and closes the port; nothing when none is open. What a line held by
    // its flow control has not sent is dropped: it would hold the close for as long as the
    // system waits for a line to drain.
    void close();

private:
    friend OpenedPort openport(std::string_view name);
    explicit Port(int fd) : fd_(fd) {}
    int fd_ = -1;
    bool stuck_ = false;  // the last write ran out of time
};

struct OpenedPort {
    Port port;            // open, or none when the port could not be opened
    std::string device;   // the device the name named
    std::string failure;  // why it did not open ("not a terminal device", "in use by ...")
};

// Opens the port for reading and writing without making it the controlling terminal, refuses
// anything that is not a terminal device and a port that another program holds, and takes it
// for this program alone: no other user can open it while it is open here, and no process of
// any user can take it the same way.
OpenedPort openport(std::string_view name);

}  // namespace modem
