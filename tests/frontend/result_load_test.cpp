// A job's result read off the window's thread (ResultLoad): a dropped load
// answers at once and never waits for the disk, its reader still wipes the
// transfer files after its read, and until it has, the load says a reader
// runs, which is what keeps the next job's files from being written.

#include "job/engine_job.h"
#include "job/result_load.h"
#include "test_support.h"

#include <QDir>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <optional>
#include <thread>

using namespace quillmark;
using namespace quillmark::frontend;
using namespace quillmark::frontend::test;

namespace {

const QByteArray kWiped("\r\n");

// What an answer brought, as the test compares it.
QString answerName(const std::optional<Collected>& collected)
{
    if (!collected)
        return QStringLiteral("dropped");
    if (collected->kind == Collected::Kind::Plain)
        return QStringLiteral("plain ") + collected->text.toString();
    return QStringLiteral("other");
}

// A job's three transfer files in a program folder, message.ect many pieces long.
struct JobFiles {
    JobFiles()
    {
        QVERIFY(folder.write(QStringLiteral("key.ect"), QByteArrayLiteral(" 0 \r\nk\r\n")));
        QVERIFY(folder.write(QStringLiteral("data.ect"), QByteArrayLiteral("AB\r\n")));
        QVERIFY(folder.write(QStringLiteral("message.ect"), QByteArray(4 * 65536, '7')));
    }
    void verifyWiped() const
    {
        for (const char* name : {"key.ect", "data.ect", "message.ect"})
            QCOMPARE(folder.read(QString::fromLatin1(name)), kWiped);
    }
    EngineJob job() const
    {
        return {EngineMode::Encode, QDir(folder.path()).filesystemAbsolutePath(), TextCodec::forSystem(std::nullopt)};
    }
    ProgramFolder folder;
};

// A reader held before its first read, as by a disk that does not answer,
// until the test lets it go on; then the job's real collection.
struct SlowDisk {
    ResultLoad::Collect collect(const EngineJob& job)
    {
        return [this, job](const std::atomic<bool>& stop) {
            reading.release();
            answering.acquire();
            stopAsked = stop.load();
            return job.collect(stop);
        };
    }
    QSemaphore reading;
    QSemaphore answering;
    std::atomic<bool> stopAsked{false};
};

} // namespace

class ResultLoadTest : public QObject {
    Q_OBJECT

private slots:
    void droppedLoadWaitsForNoDisk_data();
    void droppedLoadWaitsForNoDisk();
    void loadGoneWithItsReaderStillWipes();
};

void ResultLoadTest::droppedLoadWaitsForNoDisk_data()
{
    QTest::addColumn<bool>("startedAgain");
    QTest::newRow("dropped") << false;
    QTest::newRow("another load started") << true;
}

void ResultLoadTest::droppedLoadWaitsForNoDisk()
{
    QFETCH(bool, startedAgain);
    JobFiles files;
    SlowDisk disk;
    QStringList answers;
    const auto record = [&answers](std::optional<Collected> collected) { answers.append(answerName(collected)); };
    ResultLoad load;
    QSignalSpy ended(&load, &ResultLoad::readersEnded);
    load.start(disk.collect(files.job()), record);
    QVERIFY(disk.reading.tryAcquire(1, 10'000));

    // Lets the disk answer if the drop waits for it, which it otherwise would for ever.
    QSemaphore dropped;
    std::atomic<bool> diskLetGo{false};
    std::thread watchdog([&] {
        if (!dropped.tryAcquire(1, 20'000)) {
            diskLetGo = true;
            disk.answering.release();
        }
    });
    if (startedAgain) {
        load.start(
            [](const std::atomic<bool>&) {
                Collected next;
                next.kind = Collected::Kind::Plain;
                next.text = CompactText(QStringLiteral("next"));
                return next;
            },
            record);
    } else {
        load.drop();
    }
    dropped.release();
    watchdog.join();
    QVERIFY2(!diskLetGo, "dropping the load waited for the disk");
    // Answered at once, with nothing; the reader still runs and has wiped nothing.
    QCOMPARE(answers, QStringList{QStringLiteral("dropped")});
    QVERIFY(load.readerRunning());
    QCOMPARE(files.folder.read(QStringLiteral("key.ect")), QByteArrayLiteral(" 0 \r\nk\r\n"));

    disk.answering.release();
    QTRY_COMPARE(ended.count(), 1);
    QVERIFY(!load.readerRunning());
    // Told to stop, the reader read nothing more, wiped all the same, and its
    // answer was not taken.
    QVERIFY(disk.stopAsked);
    files.verifyWiped();
    QStringList expected{QStringLiteral("dropped")};
    if (startedAgain)
        expected.append(QStringLiteral("plain next"));
    QCOMPARE(answers, expected);
}

// The window may go while a reader waits on the disk: the load, going with it,
// lets the reader stop at its next piece, and the files are wiped by the time
// it is gone.
void ResultLoadTest::loadGoneWithItsReaderStillWipes()
{
    JobFiles files;
    SlowDisk disk;
    int answers = 0;
    std::thread diskAnswers;
    {
        ResultLoad load;
        load.start(disk.collect(files.job()), [&answers](std::optional<Collected>) { ++answers; });
        QVERIFY(disk.reading.tryAcquire(1, 10'000));
        diskAnswers = std::thread([&disk] {
            QThread::msleep(100);
            disk.answering.release();
        });
    }
    diskAnswers.join();
    QVERIFY(disk.stopAsked);
    files.verifyWiped();
    QCOMPARE(answers, 0);
}

QTEST_MAIN(ResultLoadTest)
#include "result_load_test.moc"
