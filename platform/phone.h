// The desktop's phone: the program that takes tel: addresses (GNOME Calls, KDE Connect, a
// softphone, a phone paired to the desktop), reached through the desktop's URL handler.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>

namespace platform {

// The desktop has a program for tel: addresses. The toolkit hands an address to xdg-open
// without knowing whether anything takes it, and xdg-open gives an address that nothing takes to
// a web browser: the program is looked up first, as xdg-open looks it up (xdg-mime's default
// for x-scheme-handler/tel).
bool phoneapplicationexists();

// What the dialer and the modem setup say when it does not.
inline constexpr const char* nophoneapplication =
    "No program on this desktop handles tel: addresses, so the number cannot go to a phone.\n\n"
    "Install a phone application (GNOME Calls, KDE Connect or a softphone), or dial through "
    "the modem: Dial, Modem Setup.";

// Hands a tel: address to the desktop's URL handler, xdg-open, and returns at once: it may wait
// for the phone application as long as a call lasts. When it ends with an error (the program
// it names is missing, or failed), `failed` gets what it said, if `context` is still there.
void handtophone(const std::string& address, QObject* context,
                 std::function<void(const QString& why)> failed);

}  // namespace platform
