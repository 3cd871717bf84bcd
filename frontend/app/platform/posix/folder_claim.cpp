#include "platform/folder_claim.h"

#include <QFile>
#include <QSysInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmark::frontend {

FolderClaim::FolderClaim(const QString& folder)
{
    // The folder itself is locked, so the claim writes nothing into it. The
    // lock belongs to the folder's inode, which every name of it reaches, and
    // the kernel drops it with the last descriptor, at the latest when the
    // process ends. Not inherited: the engine a window starts holds nothing.
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    int locked = -1;
    do
        locked = ::flock(descriptor, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        m_state = State::Held;
        m_handle = descriptor;
        return;
    }
    m_state = errno == EWOULDBLOCK ? State::HeldElsewhere : State::Unavailable;
    ::close(descriptor);
}

FolderClaim::~FolderClaim()
{
    if (m_handle >= 0)
        ::close(static_cast<int>(m_handle));
}

} // namespace quillmark::frontend
