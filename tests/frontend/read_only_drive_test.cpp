// The program folder's drive turning read-only during a job's delay, as a USB
// stick's does after an error, on Windows: the job's wipe cannot reach any
// transfer file, which is said at once with its cause in Windows' terms, and
// on the standard error at exit, when the files still hold what they held.
// The result itself is whole, and shown.
//
// Run by tests/windows/read_only_drive_under_wine.sh, which mounts the small
// file system the folder is made in (QUILLMARK_SMALL_DRIVE) and turns it
// read-only, and writable again, when asked through files in another folder
// (QUILLMARK_DRIVE_REQUESTS): the request's name, then its answer's.

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextEdit>

using namespace quillmark::frontend::test;

namespace {

// Asks the script for `request` and waits for its answer.
bool asked(const QString& request, const QString& answer)
{
    const QDir requests(qEnvironmentVariable("QUILLMARK_DRIVE_REQUESTS"));
    QFile asking(requests.filePath(request));
    if (!asking.open(QIODevice::WriteOnly))
        return false;
    asking.close();
    return QTest::qWaitFor([&] { return requests.exists(answer); }, 30'000);
}

} // namespace

class ReadOnlyDriveTest : public QObject {
    Q_OBJECT

private slots:
    void readOnlyDuringTheDelay();
};

void ReadOnlyDriveTest::readOnlyDuringTheDelay()
{
    const QString drive = qEnvironmentVariable("QUILLMARK_SMALL_DRIVE");
    if (drive.isEmpty())
        QSKIP("needs root: run by tests/windows/read_only_drive_under_wine.sh");
    const QString left = QStringLiteral(
        "The key, the message and the result are still in key.ect, data.ect and message.ect: they could not be "
        "wiped, as the program folder cannot be written (the drive is read-only, or the folder is not yours). The "
        "window tries again at the next job, mode switch and exit; or delete them yourself.");
    {
        WindowFixture fixture(drive);
        fixture.open();
        JobDriver job(fixture);
        job.type(QStringLiteral("secret text"), QStringLiteral("k"));
        job.start();
        QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), "1710 "));
        QVERIFY(asked(QStringLiteral("turn-read-only"), QStringLiteral("read-only")));
        QVERIFY(job.finish());

        QCOMPARE(noticeText(fixture), left);
        QCOMPARE(fixture.child<QTextEdit>("Text1")->toPlainText(), QStringLiteral("1710 "));
        QVERIFY(fixture.folder.read(QStringLiteral("key.ect")) != kEmptyLine);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(left));
        fixture.close();
        QVERIFY(fixture.folder.read(QStringLiteral("key.ect")) != kEmptyLine);
        // Writable again, so that the folder can go with the fixture.
        QVERIFY(asked(QStringLiteral("turn-writable"), QStringLiteral("writable")));
    }
}

QTEST_MAIN(ReadOnlyDriveTest)
#include "read_only_drive_test.moc"
