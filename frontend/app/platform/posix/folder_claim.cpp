#include "platform/folder_claim.h"

#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmark::frontend {

namespace {

// How long a start waits for the guardian of an ended window: longer than
// the guardian takes to end the engine and wipe.
constexpr std::chrono::seconds kGuardianWait{5};

int openFolder(const QString& folder)
{
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// 0 when the lock is taken, else why not (EWOULDBLOCK: another holds it).
int tryLock(int descriptor)
{
    for (;;) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

// The mark of a window: a shared record lock of an open file of the folder
// that belongs to an open file description of the window's alone. Record
// locks of open file descriptions are apart from flock()'s on Linux, and the
// guardian, which inherits every description, closes this one at once: the
// mark ends with the window, the claim with the guardian.
bool markAsWindow(int descriptor)
{
#ifdef F_OFD_SETLK
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(descriptor, F_OFD_SETLK, &lock) == 0;
#else
    static_cast<void>(descriptor);
    return false;
#endif
}

bool markedAsWindow(int descriptor)
{
#ifdef F_OFD_GETLK
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(descriptor, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
#else
    static_cast<void>(descriptor);
    return true; // nothing tells a guardian apart: the claim is a window's
#endif
}

} // namespace

FolderClaim::FolderClaim(const QString& folder)
{
    // The folder itself is locked, so the claim writes nothing into it. The
    // lock belongs to the folder's inode, which every name of it reaches, and
    // the kernel drops it with the last descriptor, at the latest when the
    // process (and its guardian) ends. Not inherited: the engine a window
    // starts holds nothing.
    const int descriptor = openFolder(folder);
    if (descriptor < 0)
        return;
    struct stat status {};
    if (::fstat(descriptor, &status) == 0) {
        // The host too: windows of two machines can share one display.
        m_identity = QStringLiteral("%1:%2:%3")
                         .arg(QSysInfo::machineHostName())
                         .arg(static_cast<qulonglong>(status.st_dev), 0, 16)
                         .arg(static_cast<qulonglong>(status.st_ino), 0, 16);
    }
    int refused = tryLock(descriptor);
    // Held without a window's mark: by the guardian of a window that has
    // ended, until it has wiped the files. Looked at again and again, as a
    // window that has just taken the claim may not have marked it yet.
    const auto deadline = std::chrono::steady_clock::now() + kGuardianWait;
    while (refused == EWOULDBLOCK && !markedAsWindow(descriptor) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        refused = tryLock(descriptor);
    }
    if (refused == 0) {
        m_state = State::Held;
        m_handle = descriptor;
        const int mark = openFolder(folder);
        if (mark >= 0 && markAsWindow(mark))
            m_windowMark = mark;
        else if (mark >= 0)
            ::close(mark);
        return;
    }
    m_state = refused == EWOULDBLOCK ? State::HeldElsewhere : State::Unavailable;
    ::close(descriptor);
}

FolderClaim::~FolderClaim()
{
    if (m_windowMark >= 0)
        ::close(static_cast<int>(m_windowMark));
    if (m_handle >= 0)
        ::close(static_cast<int>(m_handle));
}

} // namespace quillmark::frontend
