/*
 * Carries requests from the caller's thread to a worker thread and the answers back. Each request
 * makes its own DavClient on the worker thread, and the callback is posted to the thread this
 * object lives on. busy_ is touched on that thread alone, so it needs no lock.
 */
#include "platform/synchronizer.h"

#include <memory>

#include "platform/davclient.h"

namespace platform {

Synchronizer::Synchronizer(int timeoutms, QObject* parent)
    : QObject(parent), worker_(new QObject), timeoutms_(timeoutms) {
    // Possible only because worker_ has no parent; Qt does not move an object that has one. It is
    // therefore deleted through the thread's finished signal.
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.setObjectName("vellumar-sync");
    thread_.start();
}

Synchronizer::~Synchronizer() {
    thread_.quit();
    thread_.wait();
}

void Synchronizer::findbooks(const QUrl& address, const QString& user, const QString& password,
                             std::function<void(QList<Book>, QString)> done) {
    busy_ = true;
    QMetaObject::invokeMethod(worker_, [=, this] {
        auto* client = new DavClient(user, password, timeoutms_, DavClient::mostanswer, worker_);
        platform::findbooks(*client, address, [=, this](QList<Book> books, QString failure) {
            client->deleteLater();
            QMetaObject::invokeMethod(
                this,
                [=, this] {
                    // Cleared before done runs, so the callback may start the next request.
                    busy_ = false;
                    done(books, failure);
                },
                Qt::QueuedConnection);
        });
    });
}

void Synchronizer::synchronize(const QString& user, const QString& password, SyncJob job,
                               std::function<void(const SyncOutcome&)> done) {
    busy_ = true;
    // The lambda's captures are const, so the job is moved out through a shared pointer rather
    // than copied.
    auto shared = std::make_shared<SyncJob>(std::move(job));
    QMetaObject::invokeMethod(worker_, [=, this] {
        auto* client = new DavClient(user, password, timeoutms_, DavClient::mostanswer, worker_);
        auto* run = new SyncRun(*client, std::move(*shared), client);
        connect(run, &SyncRun::progress, this, &Synchronizer::progress, Qt::QueuedConnection);
        connect(run, &SyncRun::finished, client, [=, this] {
            // run is a child of client, so the outcome is copied before the client is scheduled
            // for deletion.
            auto outcome = std::make_shared<SyncOutcome>(run->outcome());
            client->deleteLater();
            QMetaObject::invokeMethod(
                this,
                [=, this] {
                    busy_ = false;
                    done(*outcome);
                },
                Qt::QueuedConnection);
        });
        run->start();
    });
}

}  // namespace platform
