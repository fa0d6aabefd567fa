// The dialer's hold on the modem: the port it has open from the first Dial until the dialer
// closes, and whether the modem is off hook, that is, has been told to dial and not yet to hang
// up. The port is never left open with the modem off hook: close() hangs up first.
#pragma once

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

    // Opens the port unless it is open already, then empties it and writes the dial command.
    DialResult dial(std::string_view portname, std::string_view number);

    // Empties the port and writes the hang-up command; the port stays open. Without an open
    // port there is nothing to hang up and nothing is written. A short write is not an error
    // anyone can act on: it is noted in lastwriteok() only.
    void talk();

    // Hangs up if the modem is off hook, then closes the port.
    void close();

    bool isopen() const { return port_.isopen(); }
    bool offhook() const { return offhook_; }
    bool lastwriteok() const { return lastwriteok_; }
    // Why the last dial could not open the port: the device and the reason.
    const std::string& device() const { return device_; }
    const std::string& failure() const { return failure_; }

private:
    Port port_;
    bool offhook_ = false;
    bool lastwriteok_ = true;
    std::string device_;
    std::string failure_;
};

}  // namespace modem
