// A job from its start to its end, whatever ends it: an engine slower than
// the delay is waited for and its result shown and wiped; a mode switch or
// exit ends the job where it stands, engine and all, and nothing of it
// reaches the box or the clipboard afterwards. The engine is a stand-in that
// ends when the test lets it.

#include "test_support.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using namespace quillmark::frontend;
using namespace quillmark::frontend::test;
using quillmark::EngineMode;

namespace {

constexpr int kEngineTimeout = 20000; // ms; a generous bound, not a speed claim
// How long a test watches for what must not happen: an engine let go that
// was not ended would have written by then many times over.
constexpr int kWatch = 500;

const char* const kTransferFiles[] = {"key.ect", "data.ect", "message.ect"};
const QString kUsersOwn = QStringLiteral("the user's own");

// A window with Auto Send on, over the stand-in engine, the clipboard holding
// the user's own text, and a job started whose engine is running.
struct RunningJob {
    RunningJob() : job(opened(fixture))
    {
        QGuiApplication::clipboard()->setText(kUsersOwn);
        job.type(QStringLiteral("late"), QStringLiteral("k"));
        job.start();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(fixture.folder.filePath(QStringLiteral("started"))), kEngineTimeout);
    }
    // Lets the engine write its result and end.
    void letTheEngineEnd() const { QVERIFY(fixture.folder.write(QStringLiteral("go"), "1")); }
    bool engineEnded() const { return QFile::exists(fixture.folder.filePath(QStringLiteral("ended"))); }
    QString shown() { return fixture.child<QTextEdit>("Text1")->toPlainText(); }

    static WindowFixture& opened(WindowFixture& fixture)
    {
        if (!fixture.folder.addStandInEngine())
            qWarning("the stand-in engine could not be copied in");
        fixture.platform.launch = true;
        fixture.open().findChild<QAction*>(QStringLiteral("autoclip"))->trigger();
        return fixture;
    }

    WindowFixture fixture;
    JobDriver job;
};

} // namespace

class JobLifetimeTest : public QObject {
    Q_OBJECT

private slots:
    void slowEngineIsWaitedFor();
    void switchOrExitEndsTheJob_data();
    void switchOrExitEndsTheJob();
};

void JobLifetimeTest::slowEngineIsWaitedFor()
{
    RunningJob running;
    running.job.tick();
    // The tick has come and gone; the result has not.
    QTRY_VERIFY(!running.job.timer()->isActive());
    QTest::qWait(kWatch);
    QCOMPARE(running.job.button()->isEnabled(), false);
    QCOMPARE(QGuiApplication::clipboard()->text(), kUsersOwn);

    running.letTheEngineEnd();
    QTRY_VERIFY_WITH_TIMEOUT(running.job.button()->isEnabled(), kEngineTimeout);
    QCOMPARE(running.shown(), QStringLiteral("late\n"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("late\n"));
    QVERIFY(running.engineEnded());
    for (const char* file : kTransferFiles)
        QCOMPARE(running.fixture.folder.read(QString::fromLatin1(file)), kEmptyLine);
}

void JobLifetimeTest::switchOrExitEndsTheJob_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("afterTheTick");
    QTest::newRow("a mode switch before the tick") << "decode" << false;
    QTest::newRow("a mode switch while the engine is waited for") << "decode" << true;
    QTest::newRow("the same mode chosen again") << "encode" << true;
    QTest::newRow("exit before the tick") << "exit" << false;
    QTest::newRow("exit while the engine is waited for") << "exit" << true;
}

void JobLifetimeTest::switchOrExitEndsTheJob()
{
    QFETCH(QString, end);
    QFETCH(bool, afterTheTick);
    RunningJob running;
    if (afterTheTick) {
        running.job.tick();
        QTRY_VERIFY(!running.job.timer()->isActive());
    }

    if (end == u"exit") {
        running.fixture.close();
    } else {
        running.fixture.window().findChild<QAction*>(end)->trigger();
        QCOMPARE(running.job.timer()->isActive(), false);
        QCOMPARE(running.job.button()->isEnabled(), true);
    }
    // Ended with its job: let go, it has nothing left to write.
    running.letTheEngineEnd();
    QTest::qWait(kWatch);
    QCOMPARE(running.engineEnded(), false);
    for (const char* file : kTransferFiles)
        QCOMPARE(running.fixture.folder.read(QString::fromLatin1(file)), kEmptyLine);
    QCOMPARE(QGuiApplication::clipboard()->text(), kUsersOwn);
    if (end != u"exit")
        QCOMPARE(running.shown(), QString());
}

QTEST_MAIN(JobLifetimeTest)
#include "job_lifetime_test.moc"
