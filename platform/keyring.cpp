/*
 * Keeps, reads and deletes one password per user and address through QtKeychain jobs. Each call
 * starts a job and returns at once; the outcome reaches `done` later, from the event loop, so
 * whatever `done` captures must still be alive then. All three build the job the same way, so an
 * entry is found again only when user and address are spelt exactly as they were when it was
 * written.
 */
#include "platform/keyring.h"

#include <qt6keychain/keychain.h>

namespace platform {

namespace {

constexpr const char* service = "Vellumar";

QString keyof(const QString& address, const QString& user) {
    return user + "@" + address;
}

template <typename Job>
Job* job(const QString& address, const QString& user) {
    auto* j = new Job(service);
    // The job deletes itself after `finished`, so its pointer must not be kept.
    j->setAutoDelete(true);
    j->setInsecureFallback(false);  // never a file
    j->setKey(keyof(address, user));
    return j;
}

}  // namespace

void readpassword(const QString& address, const QString& user,
                  std::function<void(Kept, QString, QString)> done) {
    auto* j = job<QKeychain::ReadPasswordJob>(address, user);
    QObject::connect(j, &QKeychain::Job::finished, [done](QKeychain::Job* finished) {
        auto* read = static_cast<QKeychain::ReadPasswordJob*>(finished);
        switch (read->error()) {
            case QKeychain::NoError:
                done(Kept::found, read->textData(), {});
                break;
            case QKeychain::EntryNotFound:
                done(Kept::notfound, {}, {});
                break;
            // Every other error lands here, a denied access as well as a missing backend.
            default:
                done(Kept::noservice, {}, read->errorString());
                break;
        }
    });
    j->start();
}

void writepassword(const QString& address, const QString& user, const QString& password,
                   std::function<void(bool, QString)> done) {
    auto* j = job<QKeychain::WritePasswordJob>(address, user);
    j->setTextData(password);
    QObject::connect(j, &QKeychain::Job::finished, [done](QKeychain::Job* finished) {
        done(finished->error() == QKeychain::NoError, finished->errorString());
    });
    j->start();
}

void forgetpassword(const QString& address, const QString& user, std::function<void()> done) {
    auto* j = job<QKeychain::DeletePasswordJob>(address, user);
    // The outcome is dropped: `done` also runs when the deletion failed.
    QObject::connect(j, &QKeychain::Job::finished, [done](QKeychain::Job*) { done(); });
    j->start();
}

}  // namespace platform
