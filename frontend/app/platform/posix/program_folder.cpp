#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QFile>

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmark::frontend {

namespace {

struct HeldFolder {
    QString name;
    int descriptor = -1;
};

HeldFolder holdFolder()
{
#ifdef __linux__
    // The program's own path, as the bytes the file system has; the
    // application object is not needed for it.
    std::array<char, 4096> target{};
    const ssize_t length = ::readlink("/proc/self/exe", target.data(), target.size());
    if (length > 0 && static_cast<std::size_t>(length) < target.size()) {
        QByteArray folder(target.data(), length);
        folder.truncate(folder.lastIndexOf('/') > 0 ? folder.lastIndexOf('/') : 1);
        // Never inherited by a program this one starts: its name under
        // /proc/self/fd leads to the folder in this process and, until it
        // starts, in a child of it, whose working folder it becomes.
        const int descriptor = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (descriptor >= 0) {
            const QString held = QStringLiteral("/proc/self/fd/%1").arg(descriptor);
            struct stat named {};
            struct stat opened {};
            if (::stat(QFile::encodeName(held).constData(), &named) == 0 && ::fstat(descriptor, &opened) == 0
                && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
                return {held, descriptor};
            ::close(descriptor); // no /proc: the folder by its name
        }
        const QString named = QFile::decodeName(folder);
        if (QFile::encodeName(named) == folder)
            return {named, -1};
    }
#endif
    return {QCoreApplication::applicationDirPath(), -1};
}

const HeldFolder& heldFolder()
{
    static const HeldFolder held = holdFolder();
    return held;
}

} // namespace

QString programFolder()
{
    return heldFolder().name;
}

qintptr programFolderHandle()
{
    return heldFolder().descriptor;
}

bool programFolderRemoved(const std::filesystem::path& folder)
{
    // A removed folder that is still held open has no name left: no link.
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0)
        return errno == ENOENT;
    return status.st_nlink == 0;
}

} // namespace quillmark::frontend
