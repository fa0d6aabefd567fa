// The synchronisation's password in the desktop's secret service (GNOME Keyring, KWallet and
// the like, through QtKeychain), never in a file. Without a secret service there is nowhere safe
// to keep it, and the user is asked each time.
#pragma once

#include <QString>
#include <functional>

namespace platform {

enum class Kept { found, notfound, noservice };

// The password kept for the user at the address; with noservice, `error` says why none could
// be asked.
void readpassword(const QString& address, const QString& user,
                  std::function<void(Kept kept, QString password, QString error)> done);

// Keeps it; false with why when there is no secret service to keep it in.
void writepassword(const QString& address, const QString& user, const QString& password,
                   std::function<void(bool kept, QString error)> done);

void forgetpassword(const QString& address, const QString& user, std::function<void()> done);

}  // namespace platform
