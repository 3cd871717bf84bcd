// A job's files where Windows keeps the window from wiping them: another
// program (a backup, indexing or scanning program) holds key.ect open,
// letting others only read it, across the job's tick. The wipe is tried
// again for a few seconds: a file released meanwhile is wiped with nothing
// said; one held throughout is said, naming the cause, and wiped at the
// next job. The result is handed on as any other.

#include "job/job_runner.h"
#include "test_support.h"
#include "window/notice_line.h"

#include "platform/clipboard.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

using namespace quillmark::frontend;
using namespace quillmark::frontend::test;

namespace {

const QByteArray kResult = QByteArrayLiteral("1710 ");
const QString kKeyHeld = QStringLiteral("The key is still in key.ect: it could not be wiped, as another program has "
                                        "key.ect open. The window tries again at the next job, mode switch and exit; "
                                        "or delete it yourself.");
// Long enough for every retry of a job's wipe on a busy machine.
constexpr int kPastTheWipeRetries = 4 * JobRunner::kWipeTries * JobRunner::kWipeRetryInterval;

// Another program that holds a file open with read sharing alone until it is released.
class FileHolder {
public:
    explicit FileHolder(const QString& path)
    {
        m_program.start(QStringLiteral(QUILLMARK_FILE_HOLDER_FILE), {QDir::toNativeSeparators(path)});
        m_held = m_program.waitForStarted() && m_program.waitForReadyRead(30'000)
            && m_program.readLine().trimmed() == "held";
    }
    ~FileHolder() { release(); }
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;

    bool held() const { return m_held; }
    void release()
    {
        m_program.closeWriteChannel();
        m_program.waitForFinished(30'000);
        m_held = false;
    }

private:
    QProcess m_program;
    bool m_held = false;
};

} // namespace

class JobFilesWin32Test : public QObject {
    Q_OBJECT

private slots:
    void keyFileHeldAcrossTheTick_data();
    void keyFileHeldAcrossTheTick();
};

void JobFilesWin32Test::keyFileHeldAcrossTheTick_data()
{
    QTest::addColumn<bool>("heldThroughout");

    QTest::newRow("released within the retry: wiped, nothing said") << false;
    QTest::newRow("held throughout: said, wiped at the next job") << true;
}

void JobFilesWin32Test::keyFileHeldAcrossTheTick()
{
    QFETCH(bool, heldThroughout);
    const QString usersOwn = QStringLiteral("the user's own");

    WindowFixture fixture;
    fixture.open().findChild<QAction*>(QStringLiteral("autoclip"))->trigger();
    QGuiApplication::clipboard()->setText(usersOwn);
    auto* runner = fixture.window().findChild<JobRunner*>();
    QVERIFY(runner != nullptr);
    QSignalSpy unwiped(runner, &JobRunner::unwiped);
    JobDriver job(fixture);
    job.type(QStringLiteral("secret text"), QStringLiteral("k"));
    job.start();
    // The engine's result, and key.ect held by another program across the tick.
    QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), kResult));
    FileHolder holder(fixture.folder.filePath(QStringLiteral("key.ect")));
    QVERIFY(holder.held());
    QVERIFY(job.finish());

    // The result is whole and handed on; the job's own wipe could not reach
    // key.ect, and nothing is said of it yet.
    QCOMPARE(fixture.child<QTextEdit>("Text1")->toPlainText(), QString::fromLatin1(kResult));
    QCOMPARE(clipCopy(fixture), QString::fromLatin1(kResult));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromLatin1(kResult));
    QCOMPARE(fixture.folder.read(QStringLiteral("data.ect")), kEmptyLine);
    QCOMPARE(fixture.folder.read(QStringLiteral("message.ect")), kEmptyLine);
    QVERIFY(fixture.folder.read(QStringLiteral("key.ect")) != kEmptyLine);
    QCOMPARE(noticeText(fixture), QString());

    if (!heldThroughout) {
        holder.release();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.folder.read(QStringLiteral("key.ect")), kEmptyLine, kPastTheWipeRetries);
        QCOMPARE(noticeText(fixture), QString());
        for (const QList<QVariant>& notice : unwiped)
            QCOMPARE(notice.first().toString(), QString());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(fixture), kKeyHeld, kPastTheWipeRetries);
    QVERIFY(fixture.folder.read(QStringLiteral("key.ect")) != kEmptyLine);
    // Still the job's result where it was handed on.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromLatin1(kResult));

    holder.release();
    job.type(QStringLiteral("more"), QStringLiteral("k"));
    job.start();
    QCOMPARE(fixture.child<NoticeLine>("Notice")->said(NoticeTopic::Files), QString());
    QVERIFY(job.finish());
    for (const char* file : {"key.ect", "data.ect", "message.ect"})
        QCOMPARE(fixture.folder.read(QString::fromLatin1(file)), kEmptyLine);
}

QTEST_MAIN(JobFilesWin32Test)
#include "job_files_win32_test.moc"
