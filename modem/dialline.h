// The dialer's hold on the modem: the port it has open from the first Dial until the dialer
// closes, and whether the modem is off hook, that is, has been told to dial and not yet to hang
// up. The port is never left open with the modem off hook: close() hangs up first.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "modem/port.h"

namespace modem {

enum class DialResult {
    dialled,
    notopened,    // nothing was written; failure() says why
    writefailed,  // the dial command did not go out whole; the modem counts as off hook
};

class DialLine {
public:
    DialLine() = default;
    ~DialLine() { close(); }
    DialLine(const DialLine&) = delete;
    DialLine& operator=(const DialLine&) = delete;

    // The dialer has been shown: nothing dialled yet.
    void activate() { offhook_ = false; }

    // What the dialer does while a command waits for the line.
    void setwaiting(Waiting waiting) { waiting_ = std::move(waiting); }

    // Opens the port unless it is open already, then empties it and writes the dial command.
    DialResult dial(std::string_view portname, std::string_view number);

    // Empties the port and writes the hang-up command; the port stays open. Without an open
    // port there is nothing to hang up and nothing is written. A short write is not an error
    // anyone can act on: it is noted in lastwriteok() only.
    void talk();

    // Hangs up if the modem is off hook, then closes the port. The program's end gives each
    // step less time than a command may take.
    void close(std::chrono::milliseconds limit = commandtime);

    // A command is being written and waits for the line.
    bool busy() const { return busy_; }

    bool isopen() const { return port_.isopen(); }
    bool offhook() const { return offhook_; }
    bool lastwriteok() const { return lastwriteok_; }
    // Why the last dial could not open the port: the device and the reason.
    const std::string& device() const { return device_; }
    const std::string& failure() const { return failure_; }

private:
    void hangup(std::chrono::milliseconds limit);
    bool write(std::string_view command, std::chrono::milliseconds limit);

    Port port_;
    Waiting waiting_;
    bool busy_ = false;
    bool offhook_ = false;
    bool lastwriteok_ = true;
    std::string device_;
    std::string failure_;
};

}  // namespace modem
