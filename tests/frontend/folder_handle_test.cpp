// The program folder held by a handle: a folder renamed while it is held
// stays the one its files are wiped in; one that is removed, or that a path
// no longer reaches, is said to be gone, and a job's notice says so.

#include "test_support.h"

#include "job/engine_job.h"
#include "job/folder_state.h"
#include "job/job_notices.h"
#include "platform/program_folder.h"
#include "quillmark/transfer_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#ifdef __linux__
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace quillmark::frontend;
using namespace quillmark::frontend::test;

namespace {

// What is done to the folder between taking its path and asking about it.
enum class Change {
    None,
    Renamed,
    Removed,
};

// Both tests compare against this text whole, so the notice built from a FolderTrouble and the one
// the window shows must agree to the letter.
const QString kRemovedNotice
    = QStringLiteral("The job could not start: the program folder was removed while the window "
                     "ran. Put the program in a folder again and start it from there.");

} // namespace

// Lets QTest carry a Change in a data column and QFETCH read it back; the macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Change)

class FolderHandleTest : public QObject {
    Q_OBJECT

private slots:
    void folderChanged_data();
    void folderChanged();
    void jobInARemovedFolderSaysSo();
};

void FolderHandleTest::folderChanged_data()
{
    QTest::addColumn<bool>("held");
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("removed");
    QTest::newRow("named, there") << false << Change::None << false;
    // The folder still exists as "after", but a path by name no longer reaches it, so it counts as
    // removed just as a deleted one does.
    QTest::newRow("named, renamed: gone from that name") << false << Change::Renamed << true;
    QTest::newRow("named, removed") << false << Change::Removed << true;
#ifdef __linux__
    // Held rows go through /proc/self/fd, so they exist on Linux alone.
    QTest::newRow("held, there") << true << Change::None << false;
    QTest::newRow("held, renamed: still there") << true << Change::Renamed << false;
    QTest::newRow("held, removed") << true << Change::Removed << true;
#endif
}

void FolderHandleTest::folderChanged()
{
    QFETCH(bool, held);
    QFETCH(Change, change);
    QFETCH(bool, removed);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString before = root.filePath(QStringLiteral("before"));
    const QString after = root.filePath(QStringLiteral("after"));
    QVERIFY(QDir().mkdir(before));
    QString folder = before;
#ifdef __linux__
    // As the window holds its own folder (programFolder()).
    const int descriptor = held ? ::open(QFile::encodeName(before).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
    // A failing QVERIFY or QCOMPARE returns from the function at once, so a guard does the
    // closing. The descriptor must stay open until the last use of the path, which resolves
    // through it.
    const auto closed = qScopeGuard([descriptor] {
        if (descriptor >= 0)
            ::close(descriptor);
    });
    if (held) {
        QVERIFY(descriptor >= 0);
        // Descriptor 7, say, gives /proc/self/fd/7, which leads to the opened directory itself
        // whatever its name is by then.
        folder = QStringLiteral("/proc/self/fd/%1").arg(descriptor);
    }
#else
    static_cast<void>(held);
#endif
    // The change must come after the open above: the handle has to be taken under the old name.
    if (change == Change::Renamed)
        QVERIFY(QDir().rename(before, after));
    if (change == Change::Removed)
        QVERIFY(QDir(before).removeRecursively());

    const std::filesystem::path path = QFileInfo(folder).filesystemFilePath();
    QCOMPARE(programFolderRemoved(path), removed);
    // Comparing a bool with the expected one checks both ways: Gone must be reported in the
    // removed rows and must not be in the others.
    QCOMPARE(folderTrouble(path, 0) == FolderTrouble::Gone, removed);
    QCOMPARE(notices::inputNotWritten(folderTrouble(path, 0)) == kRemovedNotice, removed);
    if (!removed) {
        // A wipe reaches the folder where it is now, and nothing at its old name.
        QVERIFY(quillmark::writeTransferFile(path, quillmark::kKeyFileName, "secret"));
        QVERIFY(wipeTransferFiles(path));
        const QString now = change == Change::Renamed ? after : before;
        for (const std::string_view name : quillmark::kTransferFileNames) {
            QFile file(QDir(now).filePath(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()))));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), kEmptyLine);
        }
        // In the held and renamed row this catches a write or wipe that makes the old folder anew.
        QCOMPARE(QFileInfo::exists(before), change == Change::None);
    }
}

void FolderHandleTest::jobInARemovedFolderSaysSo()
{
    WindowFixture fixture;
    QVERIFY(fixture.folder.addEngine());
    fixture.platform.launch = true;
    fixture.open();
    // The window is already open here, so the loss is first met when the job starts.
    QVERIFY(QDir(fixture.folder.path()).removeRecursively());
    JobDriver job(fixture);
    // A marker: a job that fails to start must leave the earlier text in the box.
    fixture.child<QTextEdit>("Text1")->setPlainText(QStringLiteral("previous"));
    job.type(QStringLiteral("AB"), QStringLiteral("k"));
    job.start();

    QCOMPARE(fixture.platform.startedPrograms, QStringList());
    QCOMPARE(job.button()->isEnabled(), true);
    QCOMPARE(noticeText(fixture), kRemovedNotice);
    QCOMPARE(fixture.child<QTextEdit>("Text1")->toPlainText(), QStringLiteral("previous"));
}

QTEST_MAIN(FolderHandleTest)
#include "folder_handle_test.moc"
