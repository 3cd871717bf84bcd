#include "platform/file_holder.h"

#include <windows.h>

namespace quillmark::frontend {

bool heldByAnotherProgram(const std::filesystem::path& file)
{
    // Opened for writing as a wipe opens it, with every leave given to
    // others: only a program that gave no leave to write refuses it so.
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

} // namespace quillmark::frontend
