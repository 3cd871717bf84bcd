// A job's files where the folder does not do as asked, in the cases POSIX
// can make: an engine without its execute permission; a transfer file that no
// one may write (a program file that runs: writing it fails with ETXTBSY
// until it ends), for any user, root included; and the folder on a small file
// system of its own that turns read-only or fills up. A wipe that fails is
// said at once with what is left where, tried again at the next job, mode
// switch and exit, and said on the standard error at exit if it still fails.
//
// The file systems are mounted in a mount namespace of the test's own, made
// before its first thread: root may, and so may any user where the system
// lets users have namespaces of their own. They end with the test.

#include "job/job_runner.h"
#include "test_support.h"
#include "window/notice_line.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <fstream>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace quillmark::frontend;
using namespace quillmark::frontend::test;
using quillmark::EngineMode;

namespace {

const QString kKeyLeft = QStringLiteral("The key is still in key.ect: it could not be wiped. The window tries again at "
                                        "the next job, mode switch and exit; or delete it yourself.");

QString said(WindowFixture& fixture, NoticeTopic topic)
{
    return fixture.child<NoticeLine>("Notice")->said(topic);
}

// Long enough for every retry of a job's wipe on a busy machine.
constexpr int kPastTheWipeRetries = 4 * JobRunner::kWipeTries * JobRunner::kWipeRetryInterval;

// Makes a transfer file of a folder one that no one may write while this
// runs: the stand-in engine, copied in under the file's name and started
// (in a folder of its own, where it waits for a `go` that never comes).
class RunningFile {
public:
    RunningFile(const ProgramFolder& folder, const QString& name)
    {
        const QString path = folder.filePath(name);
        const QString engine = folder.filePath(QString::fromLatin1(quillmark::kEngineFileName));
        if (!folder.addStandInEngine() || !QFile::remove(path) || !QFile::rename(engine, path))
            return;
        m_program.setProgram(path);
        m_program.setWorkingDirectory(m_elsewhere.path());
        m_program.start();
        m_running = m_program.waitForStarted();
    }
    ~RunningFile() { end(); }
    RunningFile(const RunningFile&) = delete;
    RunningFile& operator=(const RunningFile&) = delete;

    bool running() const { return m_running; }
    // Lets the file be written again.
    void end()
    {
        m_program.kill();
        m_program.waitForFinished();
        m_running = false;
    }

private:
    QTemporaryDir m_elsewhere;
    QProcess m_program;
    bool m_running = false;
};

// Makes this process's mounts its own; false where the system does not let it.
bool ownMounts()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0) {
        if (::unshare(CLONE_NEWNS) != 0)
            return false;
    } else {
        // Root of a user namespace of its own, which maps it to the user.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    // Nothing mounted here reaches the system's mounts.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool g_ownMounts = false;

// A small file system of its own at a program folder, for as long as it lives.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const ProgramFolder& folder) : m_path(folder.path().toLocal8Bit())
    {
        m_mounted = g_ownMounts && ::mount("quillmark-test", m_path.constData(), "tmpfs", 0, "size=1m,mode=0700") == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(m_path.constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_mounted; }
    // As a USB stick's after an error.
    bool turnReadOnly() const
    {
        return ::mount(nullptr, m_path.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Fills it up, all but nothing; true when a write then failed for want of room.
    bool fill() const
    {
        const QByteArray filler = m_path + "/filler";
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), static_cast<size_t>(block.size())) > 0) {}
        const bool full = errno == ENOSPC;
        // Then byte by byte into what a block left over.
        while (::write(fd, "f", 1) > 0) {}
        ::close(fd);
        return full;
    }

private:
    QByteArray m_path;
    bool m_mounted = false;
};

} // namespace

class JobFilesPosixTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { g_ownMounts = ownMounts(); }

private slots:
    void engineThatMayNotRun();
    void readOnlyAfterTheStart();
    void readOnlyBeforeTheStart();
    void fullDisk();
    void failedWipeIsSaidAndTriedAgain_data();
    void failedWipeIsSaidAndTriedAgain();
    void wipeHeldForAMomentIsTriedAgainUnsaid();
};

void JobFilesPosixTest::engineThatMayNotRun()
{
    WindowFixture fixture;
    QVERIFY(fixture.folder.addEngine());
    const QString engine = fixture.folder.filePath(QString::fromLatin1(quillmark::kEngineFileName));
    QVERIFY(QFile::setPermissions(engine, QFile::ReadOwner | QFile::WriteOwner));
    fixture.platform.launch = true;
    fixture.open();
    JobDriver job(fixture);
    job.type(QStringLiteral("AB"), QStringLiteral("k"));
    job.start();

    // Not "belongs in the program folder": it is there.
    QCOMPARE(noticeText(fixture),
        QStringLiteral("The engine could not be started: Quillmark in the program folder may not be run. Give it "
                       "the permission to run (chmod +x Quillmark), or install the program again."));
    QCOMPARE(job.button()->isEnabled(), true);
    for (const char* file : {"key.ect", "data.ect", "message.ect"})
        QCOMPARE(fixture.folder.read(QString::fromLatin1(file)), kEmptyLine);
}

void JobFilesPosixTest::readOnlyAfterTheStart()
{
    WindowFixture fixture;
    SmallFileSystem disk(fixture.folder);
    if (!disk.mounted())
        QSKIP("mounting a file system takes root, or a mount namespace of the test's own");
    fixture.open();
    JobDriver job(fixture);
    job.type(QStringLiteral("secret text"), QStringLiteral("k"));
    job.start();
    QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), "1710 "));
    QVERIFY(disk.turnReadOnly());
    QVERIFY(job.finish());

    const QString left = QStringLiteral(
        "The key, the message and the result are still in key.ect, data.ect and message.ect: they could not be "
        "wiped, as the program folder cannot be written (the disk is read-only, or the folder is not yours). The "
        "window tries again at the next job, mode switch and exit; or delete them yourself.");
    QCOMPARE(noticeText(fixture), left);
    // The result itself is whole, and shown.
    QCOMPARE(fixture.child<QTextEdit>("Text1")->toPlainText(), QStringLiteral("1710 "));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(left));
    fixture.close();
}

void JobFilesPosixTest::readOnlyBeforeTheStart()
{
    WindowFixture fixture;
    SmallFileSystem disk(fixture.folder);
    if (!disk.mounted())
        QSKIP("mounting a file system takes root, or a mount namespace of the test's own");
    fixture.open();
    QVERIFY(disk.turnReadOnly());
    JobDriver job(fixture);
    job.type(QStringLiteral("secret text"), QStringLiteral("k"));
    job.start();

    QCOMPARE(noticeText(fixture),
        QStringLiteral("The job could not start: the program folder cannot be written (the disk is read-only, or "
                       "the folder is not yours). Move the program to a folder of your own."));
    QCOMPARE(job.button()->isEnabled(), true);
}

void JobFilesPosixTest::fullDisk()
{
    WindowFixture fixture;
    SmallFileSystem disk(fixture.folder);
    if (!disk.mounted())
        QSKIP("mounting a file system takes root, or a mount namespace of the test's own");
    // The engine reports a result it could not write whole with the status
    // of #error5; so does this stand-in, writing nothing.
    QVERIFY(fixture.folder.addStandInEngine());
    QVERIFY(fixture.folder.write(QStringLiteral("behaviour"), "none exit:5"));
    fixture.platform.launch = true;
    fixture.open();
    JobDriver job(fixture);
    fixture.child<QTextEdit>("Text1")->setPlainText(QStringLiteral("previous"));
    job.type(QStringLiteral("AB"), QStringLiteral("k"));
    QVERIFY(disk.fill());
    job.start();
    QVERIFY(job.finish());

    QCOMPARE(noticeText(fixture),
        QStringLiteral("The engine could not write its whole result, so nothing of this job was shown or copied: "
                       "the disk is full. Free some space on the disk that holds the program folder and start "
                       "the job again."));
    QCOMPARE(fixture.child<QTextEdit>("Text1")->toPlainText(), QStringLiteral("previous"));
}

void JobFilesPosixTest::failedWipeIsSaidAndTriedAgain_data()
{
    QTest::addColumn<QString>("retry");
    QTest::addColumn<bool>("mended"); // key.ect writable again before the retry

    for (const char* retry : {"mode switch", "next job", "exit"}) {
        QTest::addRow("%s, still failing", retry) << QString::fromLatin1(retry) << false;
        QTest::addRow("%s, mended", retry) << QString::fromLatin1(retry) << true;
    }
}

void JobFilesPosixTest::failedWipeIsSaidAndTriedAgain()
{
    QFETCH(QString, retry);
    QFETCH(bool, mended);

    WindowFixture fixture;
    fixture.open();
    JobDriver job(fixture);
    job.type(QStringLiteral("secret text"), QStringLiteral("k"));
    job.start();
    // The engine's result, and key.ect out of the wipe's reach.
    QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), "1710 "));
    RunningFile keyFile(fixture.folder, QStringLiteral("key.ect"));
    QVERIFY(keyFile.running());
    QVERIFY(job.finish());

    // The result is whole and handed on; what the wipe left is said once
    // its retries have failed too.
    QCOMPARE(fixture.child<QTextEdit>("Text1")->toPlainText(), QStringLiteral("1710 "));
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(fixture), kKeyLeft, kPastTheWipeRetries);
    QCOMPARE(fixture.folder.read(QStringLiteral("data.ect")), kEmptyLine);
    QCOMPARE(fixture.folder.read(QStringLiteral("message.ect")), kEmptyLine);

    if (mended)
        keyFile.end();
    if (retry == u"exit") {
        if (mended)
            QTest::failOnWarning(QRegularExpression(QStringLiteral("still in")));
        else
            QTest::ignoreMessage(QtWarningMsg, qPrintable(kKeyLeft));
        fixture.close();
        QCOMPARE(fixture.folder.read(QStringLiteral("key.ect")) == kEmptyLine, mended);
        return;
    }
    if (retry == u"mode switch") {
        fixture.child<QAction>("decode")->trigger();
        QCOMPARE(fixture.folder.read(QStringLiteral("key.ect")) == kEmptyLine, mended);
    } else {
        job.type(QStringLiteral("more"), QStringLiteral("k"));
        job.start();
    }
    QCOMPARE(said(fixture, NoticeTopic::Files), mended ? QString() : kKeyLeft);
}

void JobFilesPosixTest::wipeHeldForAMomentIsTriedAgainUnsaid()
{
    WindowFixture fixture;
    fixture.open();
    auto* runner = fixture.window().findChild<JobRunner*>();
    QVERIFY(runner != nullptr);
    QSignalSpy unwiped(runner, &JobRunner::unwiped);
    JobDriver job(fixture);
    job.type(QStringLiteral("secret text"), QStringLiteral("k"));
    job.start();
    QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), "1710 "));
    RunningFile keyFile(fixture.folder, QStringLiteral("key.ect"));
    QVERIFY(keyFile.running());
    QVERIFY(job.finish());
    // The job's own wipe could not reach key.ect; nothing is said yet.
    QVERIFY(fixture.folder.read(QStringLiteral("key.ect")) != kEmptyLine);
    QCOMPARE(noticeText(fixture), QString());

    keyFile.end();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.folder.read(QStringLiteral("key.ect")), kEmptyLine, kPastTheWipeRetries);
    QCOMPARE(noticeText(fixture), QString());
    for (const QList<QVariant>& notice : unwiped)
        QCOMPARE(notice.first().toString(), QString());
    QCOMPARE(fixture.child<QTextEdit>("Text1")->toPlainText(), QStringLiteral("1710 "));
}

QTEST_MAIN(JobFilesPosixTest)
#include "job_files_posix_test.moc"
