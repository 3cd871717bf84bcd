/*
 * Answers the file tests' questions about a name, and changes files for them, through Win32
 * handles and security descriptors. factsOf and the access queries go through openName, so they
 * see a link and not its target. accessOf and isOwnerOnly share accessListOf: the first turns the
 * list into text, the second judges it entry by entry against the user of the process. Failures
 * come back as a default value, a fixed word or false, with no exception thrown for them.
 */
#include "platform_files.h"

#include <windows.h>

#include <aclapi.h> // after windows.h, whose types they use
#include <sddl.h>

#include <memory>
#include <vector>

namespace quillmark::testing {

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// For the blocks that the security functions allocate and leave to the caller: descriptors, SDDL
// text and SID text. They come from the local heap, so delete or free would be the wrong release.
struct LocalFreer {
    void operator()(void* memory) const { ::LocalFree(memory); }
};
template <typename T> using Local = std::unique_ptr<T, LocalFreer>;

// The name itself, with the given access: a link or junction is opened as
// what it is, not followed, and a folder opens too.
Handle openName(const std::filesystem::path& path, DWORD access)
{
    // Sharing all three ways keeps this look at the file from colliding with handles that others
    // hold open. Backup semantics is what makes CreateFileW accept a folder.
    HANDLE handle = ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, which is not null. Turned into null
    // here, a failed open tests false and the deleter is not run on it.
    return Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// The file's security descriptor, of which `dacl` points into; nullptr when
// it cannot be read.
Local<void> accessListOf(const std::filesystem::path& path, PACL& dacl)
{
    // Cleared first, so that a failure leaves no stale pointer. A descriptor returned with a null
    // `dacl` means something else: the file has no access list.
    dacl = nullptr;
    const Handle file = openName(path, READ_CONTROL);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!file
        || ::GetSecurityInfo(
               file.get(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr, &descriptor)
            != ERROR_SUCCESS)
        return nullptr;
    // The caller must keep this alive as long as it uses `dacl`, which is no allocation of its
    // own.
    return Local<void>(descriptor);
}

// The user this process runs as (a TOKEN_USER).
std::vector<unsigned char> currentUser()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    // The first call has no buffer and is expected to fail; it only fills in the size needed. If
    // that stays 0, the second call is skipped.
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    const bool known = size > 0 && ::GetTokenInformation(token, TokenUser, user.data(), size, &size);
    ::CloseHandle(token);
    return known ? user : std::vector<unsigned char>{};
}

PSID sidOf(std::vector<unsigned char>& user)
{
    return reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
}

} // namespace

NameFacts factsOf(const std::filesystem::path& path)
{
    const Handle file = openName(path, FILE_READ_ATTRIBUTES);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || !::GetFileInformationByHandle(file.get(), &info))
        return {};
    // A link or junction carries the reparse attribute because openName did not follow it, so it
    // counts as not plain, just as a folder does.
    const bool plain = ::GetFileType(file.get()) == FILE_TYPE_DISK
        && (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    return {plain, info.nNumberOfLinks};
}

std::string accessOf(const std::filesystem::path& path)
{
    PACL dacl = nullptr;
    const Local<void> descriptor = accessListOf(path, dacl);
    LPSTR text = nullptr;
    if (!descriptor
        || !::ConvertSecurityDescriptorToStringSecurityDescriptorA(
            descriptor.get(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr))
        return "unreadable";
    // Frees the text on leaving, after the returned string has been copied from it.
    const Local<char> owned(text);
    return text;
}

bool isOwnerOnly(const std::filesystem::path& path)
{
    std::vector<unsigned char> user = currentUser();
    PACL dacl = nullptr;
    const Local<void> descriptor = accessListOf(path, dacl);
    // No access list at all lets everybody in.
    if (user.empty() || !descriptor || dacl == nullptr)
        return false;
    // Stays false for a list without entries, which lets nobody in, the user included.
    bool userAllowed = false;
    for (DWORD index = 0; index < dacl->AceCount; ++index) {
        void* entry = nullptr;
        if (!::GetAce(dacl, index, &entry))
            return false;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        // Any deny, audit or other kind of entry fails the check, as does one inherited from the
        // folder. Past this line the cast to ACCESS_ALLOWED_ACE is valid.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERITED_ACE) != 0)
            return false;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        // The SID is stored inside the entry itself, starting at this field, so its address serves
        // as the SID pointer.
        PSID sid = &allowed->SidStart;
        // All bits of both rights are needed: a mask of FILE_GENERIC_READ alone does not count as
        // letting the user in.
        constexpr ACCESS_MASK kReadWrite = FILE_GENERIC_READ | FILE_GENERIC_WRITE;
        if (::EqualSid(sid, sidOf(user)))
            userAllowed = (allowed->Mask & kReadWrite) == kReadWrite;
        else if (!::IsWellKnownSid(sid, WinLocalSystemSid)) // wine lists the system for every file
            return false;
    }
    return userAllowed;
}

bool shareWithEveryone(const std::filesystem::path& path)
{
    std::vector<unsigned char> user = currentUser();
    LPSTR userText = nullptr;
    if (user.empty() || !::ConvertSidToStringSidA(sidOf(user), &userText))
        return false;
    const Local<char> ownedUser(userText);
    // Protected (P): exactly these entries, nothing inherited from the folder.
    const std::string list = std::string("D:P(A;;FA;;;") + userText + ")(A;;FR;;;WD)";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorA(list.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    const Local<void> ownedDescriptor(descriptor);
    // Only the access list is replaced; owner and group stay as they were.
    return ::SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor) != 0;
}

bool makeSparseFile(const std::filesystem::path& path, std::uint64_t size)
{
    // CREATE_NEW fails when the name is taken, so an existing file is never resized.
    HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const Handle file(handle);
    // Marked sparse before it grows, or the file system would give it the room.
    DWORD returned = 0;
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    // The steps run in this order and stop at the first failure: mark sparse, move the file
    // pointer to `size`, then make that position the end of the file. No data is written.
    return ::DeviceIoControl(file.get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr)
        && ::SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file.get());
}

bool withoutWaitingOn(const std::filesystem::path&, const std::function<void()>& step)
{
    step();
    return true;
}

} // namespace quillmark::testing
