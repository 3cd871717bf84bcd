// Work off the window's thread (OffThread): its answer is taken once, on the
// window's thread and on a later turn, or at once by wait(); a dropped answer
// is never taken, however late it comes; the stop flag reaches the work; the
// destructor waits for the work still running.

#include "platform/off_thread.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

using namespace quillmark::frontend;

namespace {

// Work held back until the test lets it go on, as a disk that does not
// answer; it also ends once its stop flag is set.
struct HeldWork {
    int operator()(const OffThread::Stop& stop) const
    {
        while (!gate->tryAcquire(1, 5)) {
            if (stop.load(std::memory_order_relaxed)) {
                stopped->store(true);
                return -1;
            }
        }
        return 42;
    }
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    std::shared_ptr<std::atomic<bool>> stopped = std::make_shared<std::atomic<bool>>(false);
};

// Whose answers were taken, and on which thread.
struct Takes {
    QList<int> answers;
    bool offTheWindowsThread = false;
    auto take()
    {
        return [this](int answer) {
            answers.append(answer);
            offTheWindowsThread
                = offTheWindowsThread || QThread::currentThread() != QCoreApplication::instance()->thread();
        };
    }
};

} // namespace

class OffThreadTest : public QObject {
    Q_OBJECT

private slots:
    void answerIsTakenOnceOnTheWindowsThread();
    void droppedAnswerIsNeverTaken();
    void waitTakesTheAnswerAtOnce();
    void destructorStopsAndWaitsForTheWork();
};

void OffThreadTest::answerIsTakenOnceOnTheWindowsThread()
{
    OffThread work;
    QSignalSpy ended(&work, &OffThread::allEnded);
    Takes takes;
    HeldWork held;
    static_cast<void>(work.start(held, takes.take()));
    QVERIFY(work.isRunning());
    held.gate->release();
    // Not before a turn of the event loop, whatever the work's thread did.
    QThread::msleep(20);
    QVERIFY(takes.answers.isEmpty());
    QTRY_COMPARE(takes.answers, QList<int>{42});
    QVERIFY(!takes.offTheWindowsThread);
    QCOMPARE(ended.count(), 1);
    QVERIFY(!work.isRunning());
    QCoreApplication::processEvents();
    QCOMPARE(takes.answers, QList<int>{42});
}

void OffThreadTest::droppedAnswerIsNeverTaken()
{
    OffThread work;
    QSignalSpy ended(&work, &OffThread::allEnded);
    Takes takes;
    HeldWork dropped;
    HeldWork kept;
    const OffThread::Id first = work.start(dropped, takes.take());
    static_cast<void>(work.start(kept, [&takes](int answer) { takes.answers.append(answer + 1); }));
    work.drop(first);
    // The dropped work hears of it through its flag; the other runs on.
    QTRY_VERIFY(dropped.stopped->load());
    QVERIFY(work.isRunning());
    QCOMPARE(ended.count(), 0);
    kept.gate->release();
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(takes.answers, QList<int>{43});
    QVERIFY(!kept.stopped->load());
}

void OffThreadTest::waitTakesTheAnswerAtOnce()
{
    OffThread work;
    Takes takes;
    HeldWork held;
    const OffThread::Id id = work.start(held, takes.take());
    held.gate->release();
    QVERIFY(work.wait(id));
    QCOMPARE(takes.answers, QList<int>{42});
    QVERIFY(!work.isRunning());
    // The thread's own end, heard later, takes nothing again; nor does a
    // wait for work that has ended.
    QTest::qWait(50);
    QVERIFY(!work.wait(id));
    QCOMPARE(takes.answers, QList<int>{42});
}

void OffThreadTest::destructorStopsAndWaitsForTheWork()
{
    Takes takes;
    HeldWork held;
    {
        OffThread work;
        static_cast<void>(work.start(held, takes.take()));
    }
    QVERIFY(held.stopped->load());
    QCoreApplication::processEvents();
    QVERIFY(takes.answers.isEmpty());
}

QTEST_GUILESS_MAIN(OffThreadTest)
#include "off_thread_test.moc"
