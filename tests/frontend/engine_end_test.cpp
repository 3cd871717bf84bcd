// How a job ends when its engine does not run to the end: a crash, an exit
// status that is no result code's, a result code's status with the code not
// written, memory run out. Nothing of such a run is handed on: the lower box,
// Textclip and the clipboard keep what they held, the notice line says what
// happened, and the transfer files are wiped all the same. A result code the
// engine wrote stays a result. The engine is the stand-in, told how to end.
// And a folder removed during the job is said as such.

#include "test_support.h"
#include "window/notice_line.h"

#include "platform/clipboard.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

using namespace quillmark::frontend;
using namespace quillmark::frontend::test;
using quillmark::EngineMode;

namespace {

const char* const kTransferFiles[] = {"key.ect", "data.ect", "message.ect"};
const QString kUsersOwn = QStringLiteral("the user's own");
const QString kPrevious = QStringLiteral("previous");

// A window with Auto Send on over the stand-in engine, the clipboard holding
// the user's text, and Text1 and Textclip what an earlier job left.
struct EndingJob {
    explicit EndingJob(const QByteArray& behaviour) : job(opened(fixture, behaviour))
    {
        QGuiApplication::clipboard()->setText(kUsersOwn);
        fixture.child<QTextEdit>("Text1")->setPlainText(kPrevious);
        fixture.child<QPlainTextEdit>("Textclip")->setProperty(kClipTextProperty, kPrevious);
        job.type(QStringLiteral("AB"), QStringLiteral("k"));
    }

    static WindowFixture& opened(WindowFixture& fixture, const QByteArray& behaviour)
    {
        if (!fixture.folder.addStandInEngine() || !fixture.folder.write(QStringLiteral("behaviour"), behaviour))
            qWarning("the stand-in engine could not be set up");
        fixture.platform.launch = true;
        fixture.open().findChild<QAction*>(QStringLiteral("autoclip"))->trigger();
        return fixture;
    }

    WindowFixture fixture;
    JobDriver job;
};

} // namespace

class EngineEndTest : public QObject {
    Q_OBJECT

private slots:
    void noWholeResultIsHandedOn_data();
    void noWholeResultIsHandedOn();
    void aResultCodeStaysAResult_data();
    void aResultCodeStaysAResult();
    void folderRemovedDuringTheJob();
};

void EngineEndTest::noWholeResultIsHandedOn_data()
{
    QTest::addColumn<QByteArray>("behaviour");
    QTest::addColumn<QString>("notice");

    const QString stopped = QStringLiteral("The engine stopped before it finished");
    QTest::newRow("killed by SIGSEGV after a partial write") << QByteArray("partial segv") << stopped;
    // An access violation on Windows, SIGSEGV on POSIX; under AddressSanitizer
    // its report and an exit status of 1 instead, so the notice is not
    // bound to say "crashed".
    QTest::newRow("crashed after a partial write") << QByteArray("partial fault") << stopped;
    QTest::newRow("aborted after a partial write") << QByteArray("partial abort") << stopped;
    QTest::newRow("a result code's status, nothing written") << QByteArray("none exit:1") << stopped;
    QTest::newRow("a result code's status over a whole result") << QByteArray("whole exit:3") << stopped;
    // The engine's own report of a result it could not write whole.
    QTest::newRow("#error5 with its status") << QByteArray("code5 exit:5") << stopped;
    QTest::newRow("another status over a whole result")
        << QByteArray("whole exit:9") << stopped + QStringLiteral(" (exit status 9)");
    QTest::newRow("out of memory, nothing written")
        << QByteArray("none exit:70") << QStringLiteral("The engine ran out of memory");
}

void EngineEndTest::noWholeResultIsHandedOn()
{
    QFETCH(QByteArray, behaviour);
    QFETCH(QString, notice);
    EndingJob ending(behaviour);
    WindowFixture& fixture = ending.fixture;

    ending.job.start();
    QVERIFY(ending.job.finish());

    QVERIFY2(noticeText(fixture).startsWith(notice), qPrintable(noticeText(fixture)));
    QVERIFY(noticeText(fixture).contains(QStringLiteral("start the job again"), Qt::CaseInsensitive));
    QCOMPARE(fixture.child<QTextEdit>("Text1")->toPlainText(), kPrevious);
    QCOMPARE(clipCopy(fixture), kPrevious);
    QCOMPARE(QGuiApplication::clipboard()->text(), kUsersOwn);
    for (const char* file : kTransferFiles)
        QCOMPARE(fixture.folder.read(QString::fromLatin1(file)), kEmptyLine);
}

void EngineEndTest::aResultCodeStaysAResult_data()
{
    QTest::addColumn<QByteArray>("behaviour");
    QTest::addColumn<QString>("shown");

    QTest::newRow("#error3 with its status") << QByteArray("code3 exit:3") << QStringLiteral("#error3\n");
    QTest::newRow("a whole result with status 0") << QByteArray("whole exit:0") << QStringLiteral("AB\n");
}

void EngineEndTest::aResultCodeStaysAResult()
{
    QFETCH(QByteArray, behaviour);
    QFETCH(QString, shown);
    EndingJob ending(behaviour);
    WindowFixture& fixture = ending.fixture;

    ending.job.start();
    QVERIFY(ending.job.finish());

    QCOMPARE(noticeText(fixture), QString());
    QCOMPARE(fixture.child<QTextEdit>("Text1")->toPlainText(), shown);
    QCOMPARE(clipCopy(fixture), shown);
    QCOMPARE(QGuiApplication::clipboard()->text(), shown);
}

void EngineEndTest::folderRemovedDuringTheJob()
{
    WindowFixture fixture;
    fixture.open();
    JobDriver job(fixture);
    job.type(QStringLiteral("AB"), QStringLiteral("k"));
    job.start();
    QVERIFY(QDir(fixture.folder.path()).removeRecursively());
    QVERIFY(job.finish());

    // Not "the engine left no message.ect": there is no folder to leave it in.
    QCOMPARE(noticeText(fixture),
        QStringLiteral("The result could not be read: the program folder was removed while the window ran. "
                       "Put the program in a folder again and start it from there."));
}

QTEST_MAIN(EngineEndTest)
#include "engine_end_test.moc"
