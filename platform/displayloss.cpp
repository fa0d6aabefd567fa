#include "platform/displayloss.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace platform {

namespace {

// Qt's own words for it, in its Wayland client; no other sign of it reaches the program.
constexpr const char* brokenwayland = "The Wayland connection broke";
// How long another thread that says it waits for the interface thread to save.
constexpr std::chrono::seconds saving{5};

std::function<void()> ending;
QThread* interface = nullptr;
QtMessageHandler before = nullptr;
std::atomic<bool> asked = false;  // the interface thread has been asked to run it
std::atomic<bool> ran = false;
std::mutex mutex;
std::condition_variable ended;
bool finished = false;

// On the interface thread, whichever way it learns of it first: its own message, or the other
// thread's request.
void runending() {
    if (ran.exchange(true)) return;
    ending();
    {
        const std::lock_guard lock(mutex);
        finished = true;
    }
    ended.notify_all();
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (before) before(type, context, message);
    if (!message.startsWith(QLatin1String(brokenwayland))) return;
    if (QThread::currentThread() == interface) {
        runending();
        return;
    }
    // The program ends as this returns: the interface thread, which may be waiting for events,
    // is woken to save first. It may also learn of it itself, and end the program when it has.
    if (!asked.exchange(true)) QTimer::singleShot(0, QCoreApplication::instance(), runending);
    std::unique_lock lock(mutex);
    ended.wait_for(lock, saving, [] { return finished; });
}

}  // namespace

void onwaylandloss(std::function<void()> run) {
    ending = std::move(run);
    interface = QThread::currentThread();
    asked = false;
    ran = false;
    finished = false;
    QtMessageHandler previous = qInstallMessageHandler(handle);
    if (previous != handle) before = previous;
}

}  // namespace platform
