// The network work of synchronising, on a thread of its own, so that the card window goes on
// answering while a server is slow: finding the books behind an address, and whole runs.
// Answers come back on the thread that asked, through the callbacks given.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QThread>
#include <functional>

#include "platform/davdiscovery.h"
#include "platform/syncrun.h"

namespace platform {

class Synchronizer : public QObject {
    Q_OBJECT

public:
    // `timeoutms`: how long a request may go without an answer.
    explicit Synchronizer(int timeoutms = 30000, QObject* parent = nullptr);
    ~Synchronizer() override;  // stops what is under way; the next run finishes its work

    bool busy() const { return busy_; }

    void findbooks(const QUrl& address, const QString& user, const QString& password,
                   std::function<void(QList<Book>, QString)> done);
    void synchronize(const QString& user, const QString& password, SyncJob job,
                     std::function<void(const SyncOutcome&)> done);

signals:
    void progress(int done, int total);

private:
    QThread thread_;
    QObject* worker_;  // lives on thread_, and so does everything it makes
    int timeoutms_;
    bool busy_ = false;
};

}  // namespace platform
