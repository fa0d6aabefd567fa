/*
 * Both commands pass through write(), which holds busy_ true while the port may call waiting_.
 * dial() opens the port if needed and sets offhook_; hangup() clears it, which tells close()
 * whether to hang up first.
 */
#include "modem/dialline.h"

#include <utility>

#include "modem/commands.h"

namespace modem {

DialResult DialLine::dial(std::string_view portname, std::string_view number) {
    if (!port_.isopen()) {
        OpenedPort opened = openport(portname);
        device_ = std::move(opened.device);
        failure_ = std::move(opened.failure);
        // port_ stays closed on this path, so the next dial tries to open again.
        if (!opened.port.isopen()) return DialResult::notopened;
        port_ = std::move(opened.port);
    }
    port_.purge();
    lastwriteok_ = write(dialcommand(number), commandtime);
    // Even a part of the command may have set the modem dialling.
    offhook_ = true;
    return lastwriteok_ ? DialResult::dialled : DialResult::writefailed;
}

void DialLine::talk() {
    hangup(commandtime);
}

void DialLine::hangup(std::chrono::milliseconds limit) {
    if (port_.isopen()) {
        port_.purge();
        lastwriteok_ = write(hangupcommand, limit);
    }
    // Cleared even after a short write, so close() does not send the command again.
    offhook_ = false;
}

void DialLine::close(std::chrono::milliseconds limit) {
    if (offhook_) hangup(limit);
    port_.close();
}

bool DialLine::write(std::string_view command, std::chrono::milliseconds limit) {
    busy_ = true;
    const bool whole = port_.write(command, limit, waiting_);
    busy_ = false;
    return whole;
}

}  // namespace modem
