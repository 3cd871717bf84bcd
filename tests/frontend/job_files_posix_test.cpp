// A job's files where the folder does not do as asked, in the cases POSIX
// can make for any user, root included: an engine without its execute
// permission, and a transfer file that no one may write (a program file that
// runs: writing it fails with ETXTBSY until it ends). A wipe that fails is
// said at once with what is left where, tried again at the next job, mode
// switch and exit, and said on the standard error at exit if it still fails.

#include "test_support.h"
#include "window/notice_line.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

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

} // namespace

class JobFilesPosixTest : public QObject {
    Q_OBJECT

private slots:
    void engineThatMayNotRun();
    void failedWipeIsSaidAndTriedAgain_data();
    void failedWipeIsSaidAndTriedAgain();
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

    // The result is whole and handed on; what the wipe left is said at once.
    QCOMPARE(fixture.child<QTextEdit>("Text1")->toPlainText(), QStringLiteral("1710 "));
    QCOMPARE(noticeText(fixture), kKeyLeft);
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

QTEST_MAIN(JobFilesPosixTest)
#include "job_files_posix_test.moc"
