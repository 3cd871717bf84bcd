// The channel by which a second start asks the window that owns a program
// folder to come forward: what a listener hears, who listens, and the socket
// file it leaves where (POSIX: a Unix-domain socket in the user's runtime
// folder).

#include "platform/folder_channel.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace quillmark::frontend;

namespace {

const QString kIdentity = QStringLiteral("host:803:1c2f");
const QString kOtherIdentity = QStringLiteral("host:803:1c30");

// The entries of a folder, hidden ones too.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A socket of this process at `path`, connected (to send a request by hand)
// or bound and closed at once, as a window that ended without closing
// leaves its socket file.
int socketAt(const QString& path, bool connectIt)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()) + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const auto* generic = reinterpret_cast<const sockaddr*>(&address);
    const int made = connectIt ? ::connect(socket, generic, sizeof(address)) : ::bind(socket, generic, sizeof(address));
    if (made != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

} // namespace

class FolderChannelTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listenerHearsTheToken_data();
    void listenerHearsTheToken();
    void noOneListens();
    void oneListenerPerIdentity();
    void brokenRequestIsDropped();
    void fileLeftByAnEndedWindowIsTakenOver();
    void runtimeFolderNotTheUsersOwn_data();
    void runtimeFolderNotTheUsersOwn();

private:
    std::unique_ptr<QTemporaryDir> m_runtime;
};

void FolderChannelTest::init()
{
    // A runtime folder of the test's own, 0700 as a session makes it.
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid());
    QVERIFY(QFile::setPermissions(
        m_runtime->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
}

void FolderChannelTest::cleanup()
{
    m_runtime.reset();
}

void FolderChannelTest::listenerHearsTheToken_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("heard");
    QTest::newRow("a launcher's token") << QByteArray("kwin-1234_TIME5678") << QByteArray("kwin-1234_TIME5678");
    QTest::newRow("a startup id") << QByteArray("openbox-71-host-xdg_launch_TIME42")
                                  << QByteArray("openbox-71-host-xdg_launch_TIME42");
    QTest::newRow("none") << QByteArray() << QByteArray();
    // Nothing that could be read as more than one token, or break the line.
    QTest::newRow("with a blank: dropped") << QByteArray("two words") << QByteArray();
    QTest::newRow("with a line end: dropped") << QByteArray("one\nline") << QByteArray();
    QTest::newRow("too long: dropped") << QByteArray(1024, 'x') << QByteArray();
    QTest::newRow("longest kept") << QByteArray(1023, 'x') << QByteArray(1023, 'x');
}

void FolderChannelTest::listenerHearsTheToken()
{
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, heard);
    FolderChannel channel(kIdentity);
    QVERIFY(channel.isListening());
    QSignalSpy asked(&channel, &FolderChannel::asked);
    QVERIFY(askFolderChannel(kIdentity, sent));
    QTRY_COMPARE(asked.size(), 1);
    QCOMPARE(asked[0][0].toByteArray(), heard);
    // Every start that asks is heard.
    QVERIFY(askFolderChannel(kIdentity, "again"));
    QTRY_COMPARE(asked.size(), 2);
    QCOMPARE(asked[1][0].toByteArray(), QByteArray("again"));
}

void FolderChannelTest::noOneListens()
{
    QVERIFY(!askFolderChannel(kIdentity, "token"));
    FolderChannel other(kOtherIdentity);
    QVERIFY(other.isListening());
    QVERIFY(!askFolderChannel(kIdentity, "token"));
    // A folder that could not be identified has no channel.
    FolderChannel unnamed{QString()};
    QVERIFY(!unnamed.isListening());
    QVERIFY(!askFolderChannel(QString(), "token"));
}

void FolderChannelTest::oneListenerPerIdentity()
{
    auto first = std::make_unique<FolderChannel>(kIdentity);
    QVERIFY(first->isListening());
    const QStringList made = entries(m_runtime->path());
    QCOMPARE(made.size(), 1);
    QVERIFY2(made[0].endsWith(QLatin1String(".socket")), qPrintable(made[0]));
    {
        // A second window of the folder (no locks) finds it taken, and its
        // end leaves the first one's socket file where it is.
        FolderChannel second(kIdentity);
        QVERIFY(!second.isListening());
    }
    QSignalSpy asked(first.get(), &FolderChannel::asked);
    QVERIFY(askFolderChannel(kIdentity, "after"));
    QTRY_COMPARE(asked.size(), 1);
    // Its end takes the socket file away: no one answers for the folder.
    first.reset();
    QCOMPARE(entries(m_runtime->path()), QStringList());
    QVERIFY(!askFolderChannel(kIdentity, "token"));
}

void FolderChannelTest::brokenRequestIsDropped()
{
    FolderChannel channel(kIdentity);
    QSignalSpy asked(&channel, &FolderChannel::asked);
    const QString path = QDir(m_runtime->path()).filePath(entries(m_runtime->path()).value(0));
    // A caller that ends before its line end, and one that sends more than a request holds.
    for (const QByteArray& broken : {QByteArray("half a token"), QByteArray(5000, 'x')}) {
        const int caller = socketAt(path, true);
        QVERIFY(caller >= 0);
        QCOMPARE(::send(caller, broken.constData(), static_cast<std::size_t>(broken.size()), MSG_NOSIGNAL),
            static_cast<ssize_t>(broken.size()));
        ::close(caller);
    }
    // Heard in order: once this one is, the broken ones were read and dropped.
    QVERIFY(askFolderChannel(kIdentity, "whole"));
    QTRY_COMPARE(asked.size(), 1);
    QCOMPARE(asked[0][0].toByteArray(), QByteArray("whole"));
}

void FolderChannelTest::fileLeftByAnEndedWindowIsTakenOver()
{
    QString name;
    {
        FolderChannel ended(kIdentity);
        name = entries(m_runtime->path()).value(0);
    }
    const int left = socketAt(QDir(m_runtime->path()).filePath(name), false);
    QVERIFY(left >= 0);
    ::close(left);
    QCOMPARE(entries(m_runtime->path()), QStringList{name});
    QVERIFY(!askFolderChannel(kIdentity, "token"));

    FolderChannel next(kIdentity);
    QVERIFY(next.isListening());
    QSignalSpy asked(&next, &FolderChannel::asked);
    QVERIFY(askFolderChannel(kIdentity, "token"));
    QTRY_COMPARE(asked.size(), 1);
}

void FolderChannelTest::runtimeFolderNotTheUsersOwn_data()
{
    QTest::addColumn<QString>("runtime");
    QTest::newRow("others may list it (0755)") << QStringLiteral("0755");
    QTest::newRow("none set") << QString();
    QTest::newRow("a relative path") << QStringLiteral("relative");
    QTest::newRow("too long for a socket's address") << QStringLiteral("long");
}

void FolderChannelTest::runtimeFolderNotTheUsersOwn()
{
    QFETCH(QString, runtime);
    QString folder = m_runtime->path();
    if (runtime == QLatin1String("0755")) {
        QVERIFY(QFile::setPermissions(folder,
            QFile::permissions(folder) | QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup
                | QFileDevice::ExeGroup));
    } else if (runtime == QLatin1String("long")) {
        folder += QLatin1Char('/') + QString(100, QLatin1Char('d'));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    if (runtime.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else if (runtime == QLatin1String("relative"))
        qputenv("XDG_RUNTIME_DIR", "run/user");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));

    // Then the channel is in a folder of the user's own in /tmp, 0700.
    const QString own = QStringLiteral("/tmp/quillmark-%1").arg(::getuid());
    const QStringList before = entries(own);
    {
        FolderChannel channel(kIdentity);
        QVERIFY(channel.isListening());
        QCOMPARE(entries(folder).filter(QStringLiteral(".socket")), QStringList());
        QCOMPARE(entries(own).size(), before.size() + 1);
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(own).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, 0700u);
        QSignalSpy asked(&channel, &FolderChannel::asked);
        QVERIFY(askFolderChannel(kIdentity, "token"));
        QTRY_COMPARE(asked.size(), 1);
    }
    QCOMPARE(entries(own), before);
}

QTEST_MAIN(FolderChannelTest)
#include "folder_channel_test.moc"
