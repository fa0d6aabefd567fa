// The signals that ask a program to end (SIGTERM, SIGHUP, SIGINT), delivered by the event loop.
// The handler itself only writes the signal's number to a pipe; everything else runs in the
// loop, where the program may save its work as it would at a close.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

class EndSignals : public QObject {
    Q_OBJECT

public:
    explicit EndSignals(QObject* parent = nullptr);  // one at a time
    ~EndSignals() override;                          // the signals' previous handling comes back

signals:
    void received(int signo);

private:
    void readpipe();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace platform
