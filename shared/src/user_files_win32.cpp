#include "quillmark/user_files.h"

#include <windows.h>

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

namespace quillmark {

namespace {

// Through the C runtime's own calls, so that a failure sets errno as on POSIX.
std::FILE* streamOf(int fd, const char* mode)
{
    std::FILE* file = ::_fdopen(fd, mode);
    if (file == nullptr) {
        const int error = errno;
        ::_close(fd);
        errno = error;
    }
    return file;
}

HANDLE handleOf(int fd)
{
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

// A file on a disk, not a pipe, console or device: the counterpart of a regular file.
bool isDiskFile(int fd)
{
    const HANDLE handle = handleOf(fd);
    return handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_DISK;
}

bool isSameDiskFile(int first, int second)
{
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    return isDiskFile(first) && isDiskFile(second) && ::GetFileInformationByHandle(handleOf(first), &a)
        && ::GetFileInformationByHandle(handleOf(second), &b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber
        && a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

} // namespace

std::FILE* openUserFileForReading(const std::filesystem::path& path)
{
    int fd = -1;
    if (::_wsopen_s(&fd, path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0) != 0)
        return nullptr;
    return streamOf(fd, "rb");
}

std::FILE* openUserFileForWriting(const std::filesystem::path& path, std::FILE* input, bool& isInput)
{
    isInput = false;
    // Not _O_TRUNC: whether the file may be emptied is known only once it is open.
    int fd = -1;
    if (::_wsopen_s(
            &fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, _S_IREAD | _S_IWRITE)
        != 0)
        return nullptr;
    if (input != nullptr && isSameDiskFile(fd, ::_fileno(input))) {
        ::_close(fd);
        isInput = true;
        errno = EINVAL;
        return nullptr;
    }
    if (isDiskFile(fd) && ::_chsize_s(fd, 0) != 0) {
        const int error = errno;
        ::_close(fd);
        errno = error;
        return nullptr;
    }
    return streamOf(fd, "wb");
}

bool sameRegularFile(std::FILE* first, std::FILE* second)
{
    return isSameDiskFile(::_fileno(first), ::_fileno(second));
}

bool sameFile(std::FILE* first, std::FILE* second)
{
    // Only a disk file has an identity to compare; two pipes or consoles are told apart by nothing here.
    return isSameDiskFile(::_fileno(first), ::_fileno(second));
}

bool isFileAt(std::FILE* file, const std::filesystem::path& path)
{
    // No access asked: the file's identity alone is read, whatever its sharing.
    const HANDLE named = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    const int fd = ::_fileno(file);
    const bool same = isDiskFile(fd) && ::GetFileInformationByHandle(handleOf(fd), &a)
        && ::GetFileInformationByHandle(named, &b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber
        && a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
    ::CloseHandle(named);
    return same;
}

std::string displayName(const std::filesystem::path& path)
{
    // Unpaired surrogates, which a file name may hold, become U+FFFD.
    const std::wstring& wide = path.native();
    const int size
        = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string name(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        ::WideCharToMultiByte(
            CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), name.data(), size, nullptr, nullptr);
    return name;
}

} // namespace quillmark
