// The toolkit's warning that the Wayland connection broke, after which it ends the program at
// once: the cards' saving runs on the interface thread, once, before the warning's thread goes
// on to end the program.
#include <QTest>
#include <QThread>
#include <atomic>
#include <thread>

#include "platform/displayloss.h"

namespace {

constexpr const char* broken = "The Wayland connection broke. Did the Wayland compositor die?";

}  // namespace

class DisplayLossTest : public QObject {
    Q_OBJECT

private slots:
    void theendingrunsfirstontheinterfacethread() {
        std::atomic<int> runs = 0;
        std::atomic<QThread*> ranon = nullptr;
        platform::onwaylandloss([&] {
            ++runs;
            ranon = QThread::currentThread();
        });
        std::atomic<bool> returned = false;
        std::atomic<int> runsbefore = -1;
        std::thread wayland([&] {  // the toolkit's own thread for the connection
            qWarning("%s", broken);
            runsbefore = runs.load();
            qWarning("%s", broken);
            returned = true;
        });
        QTRY_VERIFY(returned);  // this thread's events go on meanwhile
        wayland.join();
        QCOMPARE(runsbefore.load(), 1);
        QCOMPARE(runs.load(), 1);  // once, however often it is said
        QCOMPARE(ranon.load(), QThread::currentThread());
        qWarning("another warning");
        QCOMPARE(runs.load(), 1);

        // Said on both threads, the interface thread's own word comes first to it: it runs
        // there then, and the other thread, waiting for it, goes on.
        platform::onwaylandloss([&] { ++runs; });
        returned = false;
        std::thread again([&] {
            qWarning("%s", broken);
            returned = true;
        });
        QThread::msleep(50);  // no events taken meanwhile
        qWarning("%s", broken);
        again.join();
        QVERIFY(returned);
        QCOMPARE(runs.load(), 2);
        QTest::qWait(10);  // the other thread's request, taken now, finds it done
        QCOMPARE(runs.load(), 2);

        // Said on the interface thread itself, it runs there at once.
        platform::onwaylandloss([&] { ++runs; });
        qWarning("%s", broken);
        QCOMPARE(runs.load(), 3);
    }
};

QTEST_GUILESS_MAIN(DisplayLossTest)
#include "displayloss_test.moc"
