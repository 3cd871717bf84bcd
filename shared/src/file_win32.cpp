#include "quillmark/file_access.h"

#include "file_platform.h"

#include <windows.h>

#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

namespace quillmark {

namespace {

// Neither program locks a file against the other, nor against its replacement.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// FILE_FLAG_OPEN_REPARSE_POINT: a symbolic link or junction at the name is
// opened itself, not followed, and then shows as a reparse point.
constexpr DWORD kCareful = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;

// A file on a disk (not a pipe, console or other device) that is neither a
// folder nor a link; `links` receives its number of names.
bool isRegularFile(HANDLE file, DWORD& links)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info))
        return false;
    links = info.nNumberOfLinks;
    return (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

// The access of a transfer file: one entry that grants the user this process
// runs as everything, and nothing inherited from the folder, the counterpart
// of mode 0600.
class OwnerOnlyAccess {
public:
    OwnerOnlyAccess()
    {
        HANDLE token = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
            return;
        DWORD size = 0;
        ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        m_user.resize(size);
        m_haveUser = size > 0 && ::GetTokenInformation(token, TokenUser, m_user.data(), size, &size);
        ::CloseHandle(token);
        if (!m_haveUser)
            return;
        PSID user = reinterpret_cast<TOKEN_USER*>(m_user.data())->User.Sid;

        const DWORD listSize
            = (sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + ::GetLengthSid(user) + 3) & ~DWORD{3};
        m_list.resize(listSize);
        PACL list = accessList();
        m_ready = ::InitializeAcl(list, listSize, ACL_REVISION)
            && ::AddAccessAllowedAce(list, ACL_REVISION, FILE_ALL_ACCESS, user)
            && ::InitializeSecurityDescriptor(&m_descriptor, SECURITY_DESCRIPTOR_REVISION)
            && ::SetSecurityDescriptorDacl(&m_descriptor, TRUE, list, FALSE)
            && ::SetSecurityDescriptorControl(&m_descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
        m_attributes.nLength = sizeof m_attributes;
        m_attributes.lpSecurityDescriptor = &m_descriptor;
        m_attributes.bInheritHandle = FALSE;
    }
    OwnerOnlyAccess(const OwnerOnlyAccess&) = delete;
    OwnerOnlyAccess& operator=(const OwnerOnlyAccess&) = delete;

    // For a file being created. Should the list not build (the process
    // cannot read its own user), nullptr: the file then gets the folder's
    // access, as any new file does.
    SECURITY_ATTRIBUTES* attributes() { return m_ready ? &m_attributes : nullptr; }

    // Gives an open file, opened with WRITE_DAC, this access: the same
    // descriptor a new file gets, protected, so nothing is inherited. (Not
    // SetSecurityInfo: under wine it adds the folder's inheritable entries
    // to the list whatever the protection asked for.)
    bool applyTo(HANDLE file)
    {
        return m_ready && ::SetKernelObjectSecurity(file, DACL_SECURITY_INFORMATION, &m_descriptor);
    }

    // The user this process runs as; nullptr when the process cannot read it.
    PSID user() { return m_haveUser ? reinterpret_cast<TOKEN_USER*>(m_user.data())->User.Sid : nullptr; }

private:
    PACL accessList() { return reinterpret_cast<PACL>(m_list.data()); }

    std::vector<unsigned char> m_user; // TOKEN_USER
    std::vector<unsigned char> m_list; // ACL
    SECURITY_DESCRIPTOR m_descriptor{};
    SECURITY_ATTRIBUTES m_attributes{};
    bool m_haveUser = false;
    bool m_ready = false;
};

OwnerOnlyAccess& ownerOnlyAccess()
{
    static OwnerOnlyAccess access;
    return access;
}

// Hands an open file over to a stream; closes it when that fails.
std::FILE* streamOf(HANDLE file, int flags, const char* mode)
{
    const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(file), flags);
    if (fd < 0) {
        ::CloseHandle(file);
        return nullptr;
    }
    std::FILE* stream = ::_fdopen(fd, mode);
    if (stream == nullptr)
        ::_close(fd);
    return stream;
}

// The C library's error number for a failed write's system error, as its
// own calls would set it; EIO for one it has no counterpart for.
int errorNumberOf(DWORD error)
{
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return EPIPE;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_ACCESS_DENIED:
    case ERROR_LOCK_VIOLATION:
    case ERROR_SHARING_VIOLATION:
        return EACCES;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NOT_ENOUGH_QUOTA:
        return ENOMEM;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    default:
        return EIO;
    }
}

} // namespace

bool writeAll(std::FILE* file, std::string_view bytes)
{
    // The C runtime takes a short write (what a nearly full disk gives) for a
    // failure, says EINVAL and forgets how much went through, so nothing
    // could follow it. The bytes go to the file's handle after what the stream
    // holds, each write from where the last one stopped, until one gets
    // nothing through and so names the cause. A stream in text mode is
    // left to the runtime, which translates its line ends.
    const int fd = ::_fileno(file);
    const int mode = ::_setmode(fd, _O_BINARY);
    if (mode != _O_BINARY) {
        if (mode != -1)
            ::_setmode(fd, mode);
        return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    if (std::fflush(file) != 0)
        return false;
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    while (!bytes.empty()) {
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), std::size_t{1} << 30));
        DWORD written = 0;
        if (!::WriteFile(handle, bytes.data(), piece, &written, nullptr)) {
            errno = errorNumberOf(::GetLastError());
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

std::FILE* openFileForReading(const std::filesystem::path& path)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, kCareful, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    DWORD links = 0;
    if (!isRegularFile(file, links)) {
        ::CloseHandle(file);
        return nullptr;
    }
    return streamOf(file, _O_RDONLY | _O_BINARY, "rb");
}

bool holdsAlready(const std::filesystem::path&, std::string_view)
{
    return false;
}

bool readableByOthers(std::FILE* file)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file)));
    DWORD links = 0;
    if (handle == INVALID_HANDLE_VALUE || !isRegularFile(handle, links))
        return false;
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(
            handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return false;
    PSID const user = ownerOnlyAccess().user();
    bool others = list == nullptr; // no access list at all lets everybody in
    for (DWORD index = 0; list != nullptr && !others && index < list->AceCount; ++index) {
        void* entry = nullptr;
        if (!::GetAce(list, index, &entry))
            continue;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        // An entry only passed on to new files in a folder grants nothing here.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE) != 0)
            continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        if ((allowed->Mask & (FILE_READ_DATA | GENERIC_READ | GENERIC_ALL)) == 0)
            continue;
        PSID const grantee = &allowed->SidStart;
        others = !(user != nullptr && ::EqualSid(grantee, user)) && !::IsWellKnownSid(grantee, WinLocalSystemSid)
            && !::IsWellKnownSid(grantee, WinBuiltinAdministratorsSid);
    }
    ::LocalFree(descriptor);
    return others;
}

namespace detail {

Existing openExisting(const std::filesystem::path& path, std::FILE*& file)
{
    file = nullptr;
    // WRITE_DAC as well, to narrow its access: a file that does not let us
    // set its access list is not ours. (A folder refuses the same way; it then
    // cannot be removed either.)
    HANDLE handle
        = ::CreateFileW(path.c_str(), GENERIC_WRITE | WRITE_DAC, kShareAll, nullptr, OPEN_EXISTING, kCareful, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        switch (::GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
            return Existing::Missing;
        case ERROR_ACCESS_DENIED:
            return Existing::NotOurs;
        default:
            return Existing::Unopenable;
        }
    }
    DWORD links = 0;
    if (!isRegularFile(handle, links) || links != 1) {
        ::CloseHandle(handle);
        return Existing::NotOurs;
    }
    file = streamOf(handle, _O_WRONLY | _O_BINARY, "wb");
    return file != nullptr ? Existing::Ours : Existing::Unopenable;
}

bool truncateAndNarrow(std::FILE* file)
{
    // The position of a file just opened is its start.
    HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file)));
    if (!::SetEndOfFile(handle))
        return false;
    static_cast<void>(ownerOnlyAccess().applyTo(handle));
    return true;
}

// A name deleted while its file is open elsewhere (a second name of the data
// file the engine is reading) stays in place until that file is closed, on FAT
// volumes, network shares and wine at least: so the name is first moved aside
// to a name of its own and deleted there. A file that cannot be deleted (a
// read-only one) is moved back.
bool removeName(const std::filesystem::path& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false;
    const std::filesystem::path aside = uniqueNameBeside(path, ".old");
    if (!::MoveFileExW(path.c_str(), aside.c_str(), 0))
        return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    if (::DeleteFileW(aside.c_str()))
        return true;
    static_cast<void>(::MoveFileExW(aside.c_str(), path.c_str(), 0));
    return false;
}

std::FILE* createNewFile(const std::filesystem::path& path, NewFileAccess access, bool& taken)
{
    SECURITY_ATTRIBUTES* attributes = access == NewFileAccess::OwnerOnly ? ownerOnlyAccess().attributes() : nullptr;
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, attributes, CREATE_NEW, kCareful, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
        return nullptr;
    }
    taken = false;
    return streamOf(file, _O_WRONLY | _O_BINARY, "wb");
}

bool commitAndClose(std::FILE* file)
{
    const bool synced
        = std::fflush(file) == 0 && ::FlushFileBuffers(reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file))));
    const bool closed = std::fclose(file) == 0;
    return synced && closed;
}

bool renameOver(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

} // namespace detail

} // namespace quillmark
