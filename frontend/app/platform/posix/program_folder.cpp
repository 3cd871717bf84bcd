#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QFile>

#include <array>

#include <fcntl.h>
#include <unistd.h>

namespace quillmark::frontend {

QString programFolder()
{
#ifdef __linux__
    // The program's own path, as the bytes the file system has.
    std::array<char, 4096> target{};
    const ssize_t length = ::readlink("/proc/self/exe", target.data(), target.size());
    if (length > 0 && static_cast<std::size_t>(length) < target.size()) {
        QByteArray folder(target.data(), length);
        folder.truncate(folder.lastIndexOf('/') > 0 ? folder.lastIndexOf('/') : 1);
        const QString named = QFile::decodeName(folder);
        if (QFile::encodeName(named) == folder)
            return named;
        // Held open for the life of the process, never inherited: its name
        // under /proc/self/fd is plain ASCII and leads to the folder itself,
        // for the window and, through its working folder, for the engine.
        const int descriptor = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (descriptor >= 0)
            return QStringLiteral("/proc/self/fd/%1").arg(descriptor);
    }
#endif
    return QCoreApplication::applicationDirPath();
}

} // namespace quillmark::frontend
