/*
 * Opens the files a user names as C streams, and tells whether two streams, or a stream and a
 * path, are one file. Both openers check the open descriptor before handing it to a stream, so the
 * file checked is the file used, and a null return leaves errno holding the cause. Identity is
 * device plus inode number, so hard links and differently spelled paths compare equal.
 */
#include "quillmark/user_files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmark {

namespace {

// Hands a descriptor over to a stream; closes it, keeping errno, when that fails.
std::FILE* streamOf(int fd, const char* mode)
{
    std::FILE* file = ::fdopen(fd, mode);
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

bool sameIdentity(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Pipes, terminals and devices do not match even themselves, so one terminal can serve as input
// and output. A failed fstat counts as no match.
bool isSameRegularFile(int first, int second)
{
    struct stat a {};
    struct stat b {};
    return ::fstat(first, &a) == 0 && ::fstat(second, &b) == 0 && S_ISREG(a.st_mode) && S_ISREG(b.st_mode)
        && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

std::FILE* openUserFileForReading(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // A folder opens for reading, and only its reads fail: refused here, as
    // the shell refuses `< folder`.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return nullptr;
    }
    return streamOf(fd, "rb");
}

std::FILE* openUserFileForWriting(const std::filesystem::path& path, std::FILE* input, bool& isInput)
{
    isInput = false;
    // Not O_TRUNC: whether the file may be emptied is known only once it is open.
    constexpr mode_t kNewFile = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, kNewFile);
    if (fd < 0)
        return nullptr;
    // This has to come before the truncation, which would empty the input before it is read.
    if (input != nullptr && isSameRegularFile(fd, ::fileno(input))) {
        ::close(fd);
        isInput = true;
        errno = EINVAL;
        return nullptr;
    }
    struct stat info {};
    // Only a regular file is emptied: ftruncate fails on a pipe or terminal, which would then be
    // refused as output.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    return streamOf(fd, "wb");
}

bool sameRegularFile(std::FILE* first, std::FILE* second)
{
    return isSameRegularFile(::fileno(first), ::fileno(second));
}

bool sameFile(std::FILE* first, std::FILE* second)
{
    struct stat a {};
    struct stat b {};
    return ::fstat(::fileno(first), &a) == 0 && ::fstat(::fileno(second), &b) == 0 && sameIdentity(a, b);
}

// stat follows symbolic links, so a link to the open file matches; a path that leads nowhere gives
// false.
bool isFileAt(std::FILE* file, const std::filesystem::path& path)
{
    struct stat a {};
    struct stat b {};
    return ::fstat(::fileno(file), &a) == 0 && ::stat(path.c_str(), &b) == 0 && sameIdentity(a, b);
}

std::string displayName(const std::filesystem::path& path)
{
    return path.native();
}

} // namespace quillmark
