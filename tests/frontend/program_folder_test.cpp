// The window in a program folder whose file names are links, second names or
// FIFOs, or whose result file is absurdly large: it starts, never writes a
// file outside the folder, and never waits on what it reads.

#include "test_support.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace quillmark::frontend;
using namespace quillmark::frontend::test;

namespace {

#ifdef Q_OS_UNIX

// Calls `release` should the test still run after a generous deadline, and
// again every tenth of a second until stopped: a step waiting on a FIFO or
// reading without end then returns, and the test fails instead of hanging.
// No step here takes more than milliseconds.
class Watchdog {
public:
    explicit Watchdog(std::function<void()> release) : m_release(std::move(release)), m_thread([this] { watch(); }) {}
    ~Watchdog() { stop(); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Ends the watch; true when the deadline came first.
    bool stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_fired;
    }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        auto wait = std::chrono::milliseconds(10000);
        while (!m_wake.wait_for(lock, wait, [this] { return m_stopped; })) {
            m_fired = true;
            m_release();
            wait = std::chrono::milliseconds(100);
        }
    }

    std::function<void()> m_release;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
    bool m_fired = false;
    std::thread m_thread;
};

// Opens the other end of every FIFO among `paths` without waiting, so that
// an open() waiting there returns. A reader released so meets the end of the
// file at once; a writer's reading end stays open until destruction, so that
// what it then writes has somewhere to go.
class FifoEnds {
public:
    ~FifoEnds()
    {
        for (const int fd : m_fds)
            ::close(fd);
    }
    void release(const QStringList& paths)
    {
        for (const QString& path : paths) {
            // For writing succeeds only when a reader waits; for reading
            // always does, and lets a waiting writer go on.
            for (const int flags : {O_WRONLY | O_NONBLOCK, O_RDONLY | O_NONBLOCK}) {
                const int fd = ::open(QFile::encodeName(path).constData(), flags);
                if (fd >= 0) {
                    if ((flags & O_WRONLY) != 0)
                        ::close(fd);
                    else
                        m_fds.push_back(fd);
                    break;
                }
            }
        }
    }

private:
    std::vector<int> m_fds;
};

bool isRegularWithOneName(const QString& path, mode_t& mode)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    mode = info.st_mode & 0777;
    return S_ISREG(info.st_mode) && info.st_nlink == 1;
}

#endif

const QByteArray kDocument = QByteArrayLiteral("the user's own document\n");
const char* const kTransferFiles[] = {"key.ect", "data.ect", "message.ect"};

} // namespace

class ProgramFolderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void hostileNamesAtStartUpAndShutDown_data();
    void hostileNamesAtStartUpAndShutDown();
    void unloadableResults_data();
    void unloadableResults();
};

void ProgramFolderTest::hostileNamesAtStartUpAndShutDown_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    for (const char* name : {"key.ect", "data.ect", "message.ect", "pos"}) {
        for (const char* kind : {"link", "second name", "fifo"})
            QTest::addRow("%s as a %s", name, kind) << QString::fromLatin1(name) << QString::fromLatin1(kind);
    }
}

// The window starts and ends; the file the name led to keeps its content and
// mode; the transfer files end as owner-only files of one empty line and pos
// as a file of its own holding the settings.
void ProgramFolderTest::hostileNamesAtStartUpAndShutDown()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QTemporaryDir outside;
    const QString document = outside.filePath(QStringLiteral("document"));
    {
        QFile file(document);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(kDocument) == kDocument.size());
    }
    QVERIFY(
        QFile::setPermissions(document, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));

    WindowFixture fixture;
    const QString path = fixture.folder.filePath(name);
    if (kind == u"link")
        QVERIFY(QFile::link(document, path));
    else if (kind == u"second name")
        QCOMPARE(::link(QFile::encodeName(document).constData(), QFile::encodeName(path).constData()), 0);
    else
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    FifoEnds ends;
    Watchdog watchdog([&] { ends.release({path}); });
    fixture.open(false);
    fixture.close();
    QVERIFY2(!watchdog.stop(), "the window waited on a FIFO");

    for (const char* transfer : kTransferFiles) {
        mode_t mode = 0;
        QVERIFY2(isRegularWithOneName(fixture.folder.filePath(QString::fromLatin1(transfer)), mode), transfer);
        QCOMPARE(mode, mode_t{0600});
        QCOMPARE(fixture.folder.read(QString::fromLatin1(transfer)), kEmptyLine);
    }
    mode_t mode = 0;
    QVERIFY(isRegularWithOneName(fixture.folder.filePath(QStringLiteral("pos")), mode));
    QVERIFY(fixture.folder.read(QStringLiteral("pos")).endsWith(" \r\n 1000 \r\n 0 \r\n 0 \r\n 0 \r\n"));

    QFile file(document);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), kDocument);
    QCOMPARE(file.permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QCOMPARE(file.permissions() & (QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
#else
    QSKIP("links and FIFOs are made here the POSIX way");
#endif
}

void ProgramFolderTest::unloadableResults_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("sparse file of a terabyte") << QStringLiteral("sparse");
    QTest::newRow("link to /dev/zero") << QStringLiteral("zero");
    QTest::newRow("fifo") << QStringLiteral("fifo");
}

// A message.ect the window cannot load ends the job at its tick as a failed
// load does: the result box keeps its text and the transfer files are left
// for the next reset.
void ProgramFolderTest::unloadableResults()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, kind);
    WindowFixture fixture;
    MainWindow& window = fixture.open(false);
    fixture.child<QTextEdit>("Text1")->setPlainText(QStringLiteral("previous result"));
    fixture.child<QTextEdit>("Text3")->setPlainText(QStringLiteral("message"));
    fixture.child<QLineEdit>("tkey")->setText(QStringLiteral("key"));
    window.start_engine_job(quillmark::EngineMode::Encode);

    const QString message = fixture.folder.filePath(QStringLiteral("message.ect"));
    const QByteArray messageName = QFile::encodeName(message);
    QVERIFY(QFile::remove(message));
    if (kind == u"sparse") {
        const int fd = ::open(messageName.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        const bool sized = ::ftruncate(fd, off_t{1} << 40) == 0;
        ::close(fd);
        QVERIFY(sized);
    } else if (kind == u"zero") {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), message));
    } else {
        QCOMPARE(::mkfifo(messageName.constData(), 0600), 0);
    }

    FifoEnds ends;
    Watchdog watchdog([&] {
        ends.release({message});
        static_cast<void>(::truncate(messageName.constData(), 0));
    });
    window.finish_engine_job(quillmark::EngineMode::Encode);
    QVERIFY2(!watchdog.stop(), "the window kept reading message.ect");

    QCOMPARE(fixture.child<QTextEdit>("Text1")->toPlainText(), QStringLiteral("previous result"));
    QCOMPARE(fixture.folder.read(QStringLiteral("key.ect")), QByteArray(" 0 \r\nkey\r\n"));
    QCOMPARE(fixture.child<QPushButton>("Command2")->isEnabled(), true);
    QCOMPARE(fixture.child<QTimer>("te")->isActive(), false);
#else
    QSKIP("sparse files, links and FIFOs are made here the POSIX way");
#endif
}

QTEST_MAIN(ProgramFolderTest)
#include "program_folder_test.moc"
