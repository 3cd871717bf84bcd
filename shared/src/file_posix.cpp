#include "quillmark/transfer_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmark {

std::FILE* openTransferFileForWriting(const std::filesystem::path& path)
{
    constexpr mode_t ownerOnly = S_IRUSR | S_IWUSR;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, ownerOnly);
    if (fd < 0)
        return nullptr;
    // open() applies the mode only to a file it creates; an existing file
    // keeps its own until told. A file we do not own may refuse: it is still
    // written, as before.
    (void)::fchmod(fd, ownerOnly);
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr)
        ::close(fd);
    return file;
}

std::FILE* openFileForReading(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr)
        ::close(fd);
    return file;
}

} // namespace quillmark
