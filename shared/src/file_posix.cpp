#include "quillmark/file_access.h"

#include "file_platform.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmark {

namespace {

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

// O_NOFOLLOW: a symbolic link at the name fails the open instead of being
// followed. O_NONBLOCK: a FIFO or device opens (or fails) at once instead of
// waiting for a partner; what it is shows in fstat afterwards.
constexpr int kCareful = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// A regular file with no other name, belonging to the user we run as: writing
// it reaches nobody else's file and no place outside the folder.
bool isOurs(const struct stat& info)
{
    return S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == ::geteuid();
}

// Hands a descriptor of a regular file over to a stream, in blocking mode
// again; closes the descriptor when that fails.
std::FILE* streamOf(int fd, const char* mode)
{
    const int flags = ::fcntl(fd, F_GETFL);
    std::FILE* file = nullptr;
    if (flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0)
        file = ::fdopen(fd, mode);
    if (file == nullptr)
        ::close(fd);
    return file;
}

} // namespace

std::FILE* openFileForReading(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | kCareful);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return streamOf(fd, "rb");
}

bool holdsAlready(const std::filesystem::path& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | kCareful);
    if (fd < 0)
        return false;
    struct stat info {};
    bool holds = ::fstat(fd, &info) == 0 && isOurs(info) && (info.st_mode & 07777) == kOwnerOnly && info.st_size >= 0
        && static_cast<std::size_t>(info.st_size) == bytes.size();
    if (holds) {
        std::string content(bytes.size() + 1, '\0');
        const ssize_t got = ::read(fd, content.data(), content.size());
        holds = got >= 0 && std::string_view(content.data(), static_cast<std::size_t>(got)) == bytes;
    }
    ::close(fd);
    return holds;
}

bool writeAll(std::FILE* file, std::string_view bytes)
{
    // An empty view may hold no pointer at all, which fwrite may not be given.
    if (bytes.empty())
        return true;
    // The C library writes again after a short write, so errno is the error
    // of the write that got nothing through.
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool readableByOthers(std::FILE* file)
{
    struct stat info {};
    return ::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

namespace detail {

Existing openExisting(const std::filesystem::path& path, std::FILE*& file)
{
    file = nullptr;
    const int fd = ::open(path.c_str(), O_WRONLY | kCareful);
    if (fd < 0) {
        switch (errno) {
        case ENOENT:
            return Existing::Missing;
        case ELOOP: // a symbolic link (Linux, macOS)
        case EMLINK: // a symbolic link (the BSDs)
        case ENXIO: // a FIFO without a reader, a socket
            return Existing::NotOurs;
        default:
            return Existing::Unopenable;
        }
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !isOurs(info)) {
        ::close(fd);
        return Existing::NotOurs;
    }
    file = streamOf(fd, "wb");
    return file != nullptr ? Existing::Ours : Existing::Unopenable;
}

bool truncateAndNarrow(std::FILE* file)
{
    // open() gives a mode only to a file it creates: an existing one is narrowed here.
    const int fd = ::fileno(file);
    if (::ftruncate(fd, 0) != 0)
        return false;
    static_cast<void>(::fchmod(fd, kOwnerOnly));
    return true;
}

bool removeName(const std::filesystem::path& path)
{
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

std::FILE* createNewFile(const std::filesystem::path& path, NewFileAccess access, bool& taken)
{
    // The mode a newly created file gets, less the umask, as for any file the
    // user's programs create.
    constexpr mode_t kNewFile = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    const bool ownerOnly = access == NewFileAccess::OwnerOnly;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | kCareful, ownerOnly ? kOwnerOnly : kNewFile);
    taken = fd < 0 && errno == EEXIST;
    if (fd < 0)
        return nullptr;
    if (ownerOnly)
        static_cast<void>(::fchmod(fd, kOwnerOnly)); // exact, whatever the umask took away
    return streamOf(fd, "wb");
}

bool commitAndClose(std::FILE* file)
{
    const bool synced = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    const bool closed = std::fclose(file) == 0;
    return synced && closed;
}

bool renameOver(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace detail

} // namespace quillmark
