// The claim on a program folder: held by one process at a time, whatever
// name of the folder it is made by, and dropped by the operating system when
// its holder ends, cleanly or killed.

#include "test_support.h"

#include "platform/folder_claim.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

using namespace quillmark::frontend;
using namespace quillmark::frontend::test;
using State = FolderClaim::State;

Q_DECLARE_METATYPE(FolderClaim::State)

namespace {

// Another name of `folder` than its own path: a symbolic link beside it, or
// on Windows, whose names ignore letter case, the path in capitals.
QString otherNameOf(const QString& folder, const QTemporaryDir& scratch)
{
#ifdef Q_OS_WIN
    static_cast<void>(scratch);
    return folder.toUpper();
#else
    const QString link = scratch.filePath(QStringLiteral("link"));
    return QFile::link(folder, link) ? link : QString();
#endif
}

// A second process that claims `folder` and holds the claim until it is ended.
class Holder {
public:
    explicit Holder(const QString& folder)
    {
        m_process.setProgram(QString::fromUtf8(QUILLMARK_CLAIM_HOLDER_FILE));
        m_process.setArguments({folder});
        m_process.start();
    }
    ~Holder()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    // What it says of its claim.
    QString said()
    {
        while (!m_process.canReadLine() && m_process.waitForReadyRead(20000)) {}
        return QString::fromLatin1(m_process.readLine()).trimmed();
    }
    bool endCleanly()
    {
        m_process.closeWriteChannel();
        return m_process.waitForFinished(20000) && m_process.exitCode() == 0;
    }
    bool kill()
    {
        m_process.kill();
        return m_process.waitForFinished(20000);
    }

private:
    QProcess m_process;
};

} // namespace

class FolderClaimTest : public QObject {
    Q_OBJECT

private slots:
    void secondClaim_data();
    void secondClaim();
    void endsWithItsHolder_data();
    void endsWithItsHolder();
#ifndef _WIN32
    void heldByAGuardianAloneIsTakenOnceItLetsGo();
#endif
};

void FolderClaimTest::secondClaim_data()
{
    QTest::addColumn<QString>("reachedBy");
    QTest::addColumn<State>("expected");
    QTest::newRow("the same folder") << "same" << State::HeldElsewhere;
    QTest::newRow("another name of the folder") << "other name" << State::HeldElsewhere;
    QTest::newRow("another folder") << "other folder" << State::Held;
}

void FolderClaimTest::secondClaim()
{
    QFETCH(QString, reachedBy);
    QFETCH(State, expected);
    ProgramFolder folder;
    ProgramFolder otherFolder;
    QTemporaryDir scratch;
    const QString second = reachedBy == u"same" ? folder.path()
        : reachedBy == u"other name"            ? otherNameOf(folder.path(), scratch)
                                                : otherFolder.path();
    QVERIFY(!second.isEmpty());

    const FolderClaim first(folder.path());
    QCOMPARE(first.state(), State::Held);
    // In this process, then in another one, as a second start makes it.
    {
        const FolderClaim claim(second);
        QCOMPARE(claim.state(), expected);
        // The mark by which a second start finds the first window names the
        // folder, not the path.
        QCOMPARE(claim.identity() == first.identity(), expected == State::HeldElsewhere);
        QVERIFY(!claim.identity().isEmpty());
    }
    Holder holder(second);
    QCOMPARE(holder.said(), expected == State::Held ? QStringLiteral("held") : QStringLiteral("held elsewhere"));
}

void FolderClaimTest::endsWithItsHolder_data()
{
    QTest::addColumn<bool>("killed");
    QTest::newRow("a clean exit") << false;
    QTest::newRow("a kill") << true;
}

void FolderClaimTest::endsWithItsHolder()
{
    QFETCH(bool, killed);
    ProgramFolder folder;
    {
        const FolderClaim own(folder.path());
        QCOMPARE(own.state(), State::Held);
    }
    QCOMPARE(FolderClaim(folder.path()).state(), State::Held);

    Holder holder(folder.path());
    QCOMPARE(holder.said(), QStringLiteral("held"));
    QCOMPARE(FolderClaim(folder.path()).state(), State::HeldElsewhere);
    QVERIFY(killed ? holder.kill() : holder.endCleanly());
    // Nothing is left behind to be cleared by hand, and nothing was written.
    QCOMPARE(FolderClaim(folder.path()).state(), State::Held);
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

#ifndef _WIN32
void FolderClaimTest::heldByAGuardianAloneIsTakenOnceItLetsGo()
{
    ProgramFolder folder;
    // What the guardian of a window that has ended holds until it has wiped
    // the files: the claim's lock, without the window's mark.
    const int guardian = ::open(QFile::encodeName(folder.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(guardian >= 0);
    QCOMPARE(::flock(guardian, LOCK_EX | LOCK_NB), 0);
    std::thread wiped([guardian] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::close(guardian);
    });
    // A start meanwhile waits for it, and then owns the folder.
    const FolderClaim claim(folder.path());
    wiped.join();
    QCOMPARE(claim.state(), State::Held);
    // Now marked as a window's: a further claim is refused at once.
    QCOMPARE(FolderClaim(folder.path()).state(), State::HeldElsewhere);
}
#endif

QTEST_MAIN(FolderClaimTest)
#include "folder_claim_test.moc"
