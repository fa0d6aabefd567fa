#include "modem/dialline.h"

#include <utility>

#include "modem/commands.h"

namespace modem {

DialResult DialLine::dial(std::string_view portname, std::string_view number) {
    if (!port_.isopen()) {
        OpenedPort opened = openport(portname);
        device_ = std::move(opened.device);
        failure_ = std::move(opened.failure);
        if (!opened.port.isopen()) return DialResult::notopened;
        port_ = std::move(opened.port);
    }
    port_.purge();
    lastwriteok_ = port_.write(dialcommand(number));
    // Even a part of the command may have set the modem dialling.
    offhook_ = true;
    return lastwriteok_ ? DialResult::dialled : DialResult::writefailed;
}

void DialLine::talk() {
    if (port_.isopen()) {
        port_.purge();
        lastwriteok_ = port_.write(hangupcommand);
    }
    offhook_ = false;
}

void DialLine::close() {
    if (offhook_) talk();
    port_.close();
}

}  // namespace modem
