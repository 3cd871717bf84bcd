#include "platform/folder_channel.h"

#include <QCryptographicHash>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quillmark::frontend {

namespace {

// What one request carries at most: a token and its line end. Launchers'
// tokens are a few dozen characters.
constexpr qsizetype kLongestRequest = 1024;

// The launcher's token, read before main() runs and so before Qt takes it out
// of the environment.
const QByteArray g_launchToken = [] {
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return QByteArray(value);
    }
    return QByteArray();
}();

// A token is printable ASCII without blanks that fits in a request; anything
// else is dropped.
QByteArray checkedToken(const QByteArray& token)
{
    if (token.size() >= kLongestRequest)
        return {};
    for (const char c : token) {
        if (c <= ' ' || c > '~')
            return {};
    }
    return token;
}

// A folder of this user's alone: no one else may list it or add to it.
bool isOwnFolder(const QByteArray& path)
{
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::getuid()
        && (status.st_mode & 077) == 0;
}

// The channel's address in `folder`, where its path fits in one.
std::optional<sockaddr_un> addressIn(const QByteArray& folder, const QString& identity)
{
    const QByteArray hash = QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    const QByteArray path = folder + "/quillmark-" + hash + ".socket";
    sockaddr_un address{};
    if (static_cast<std::size_t>(path.size()) >= sizeof(address.sun_path))
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()) + 1);
    return address;
}

// Where the channel is: in the user's runtime folder, which the session makes
// for the user alone; else in a folder of the user's own in /tmp, made here.
std::optional<sockaddr_un> channelAddress(const QString& identity)
{
    if (identity.isEmpty())
        return std::nullopt;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && isOwnFolder(runtime)) {
        if (auto address = addressIn(runtime, identity))
            return address;
    }
    const QByteArray own = "/tmp/quillmark-" + QByteArray::number(::getuid());
    if (::mkdir(own.constData(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    return isOwnFolder(own) ? addressIn(own, identity) : std::nullopt;
}

int makeSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

const sockaddr* asAddress(const sockaddr_un& address)
{
    return reinterpret_cast<const sockaddr*>(&address);
}

// Connects without waiting: a listener too busy to take the call (its queue
// full, so EAGAIN) still listens.
enum class Call {
    Taken,
    Busy,
    NoOne
};
Call call(int socket, const sockaddr_un& address)
{
    if (::connect(socket, asAddress(address), sizeof(address)) == 0)
        return Call::Taken;
    return errno == EAGAIN ? Call::Busy : Call::NoOne;
}

bool isSameUser(int socket)
{
    ucred peer{};
    socklen_t length = sizeof(peer);
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

} // namespace

struct FolderChannel::Listener {
    int socket = -1;
    sockaddr_un address{};
    // The socket file as made, so that only this one is removed at the end.
    dev_t device = 0;
    ino_t inode = 0;
    std::unique_ptr<QSocketNotifier> notifier;
    std::set<int> callers;

    ~Listener()
    {
        notifier.reset();
        for (int caller : callers)
            ::close(caller);
        if (socket < 0)
            return;
        ::close(socket);
        struct stat status {};
        if (::lstat(address.sun_path, &status) == 0 && status.st_dev == device && status.st_ino == inode)
            ::unlink(address.sun_path);
    }
};

FolderChannel::FolderChannel(const QString& identity)
{
    const std::optional<sockaddr_un> address = channelAddress(identity);
    if (!address)
        return;
    auto listener = std::make_unique<Listener>();
    listener->address = *address;
    listener->socket = makeSocket();
    if (listener->socket < 0)
        return;
    if (::bind(listener->socket, asAddress(*address), sizeof(*address)) != 0) {
        if (errno != EADDRINUSE)
            return;
        // A socket file is there: another window's, or one a window that
        // ended without closing left behind, which no one answers on.
        const int probe = makeSocket();
        const Call answered = probe < 0 ? Call::Busy : call(probe, *address);
        if (probe >= 0)
            ::close(probe);
        if (answered != Call::NoOne)
            return;
        ::unlink(address->sun_path);
        if (::bind(listener->socket, asAddress(*address), sizeof(*address)) != 0)
            return;
    }
    struct stat status {};
    if (::lstat(address->sun_path, &status) != 0 || ::listen(listener->socket, 8) != 0) {
        ::close(std::exchange(listener->socket, -1));
        return;
    }
    listener->device = status.st_dev;
    listener->inode = status.st_ino;
    listener->notifier = std::make_unique<QSocketNotifier>(listener->socket, QSocketNotifier::Read);
    connect(listener->notifier.get(), &QSocketNotifier::activated, this, [this] {
        for (;;) {
            const int caller = ::accept4(m_listener->socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (caller < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                return;
            }
            if (!isSameUser(caller)) {
                ::close(caller);
                continue;
            }
            m_listener->callers.insert(caller);
            // The request comes after the call: read as it arrives, to its
            // line end or the caller's end.
            auto* reading = new QSocketNotifier(caller, QSocketNotifier::Read, this);
            auto request = std::make_shared<QByteArray>();
            connect(reading, &QSocketNotifier::activated, this, [this, caller, reading, request] {
                char buffer[256];
                ssize_t got = 0;
                do
                    got = ::read(caller, buffer, sizeof(buffer));
                while (got < 0 && errno == EINTR);
                if (got < 0 && errno == EAGAIN)
                    return;
                if (got > 0)
                    request->append(buffer, got);
                const qsizetype end = request->indexOf('\n');
                if (end < 0 && got > 0 && request->size() <= kLongestRequest)
                    return;
                reading->setEnabled(false);
                reading->deleteLater();
                ::close(caller);
                m_listener->callers.erase(caller);
                if (end >= 0 && end < kLongestRequest)
                    emit asked(checkedToken(request->left(end)));
            });
        }
    });
    m_listener = std::move(listener);
}

FolderChannel::~FolderChannel() = default;

bool FolderChannel::isListening() const
{
    return m_listener != nullptr;
}

bool askFolderChannel(const QString& identity, const QByteArray& activationToken)
{
    const std::optional<sockaddr_un> address = channelAddress(identity);
    if (!address)
        return false;
    const int socket = makeSocket();
    if (socket < 0)
        return false;
    const Call answered = call(socket, *address);
    if (answered == Call::Taken) {
        // A few bytes into an empty socket: they go at once or not at all,
        // and a listener gone meanwhile gives an error, not SIGPIPE.
        const QByteArray request = checkedToken(activationToken) + '\n';
        static_cast<void>(::send(socket, request.constData(), static_cast<std::size_t>(request.size()), MSG_NOSIGNAL));
    }
    ::close(socket);
    return answered != Call::NoOne;
}

QByteArray launchActivationToken()
{
    return g_launchToken;
}

} // namespace quillmark::frontend
