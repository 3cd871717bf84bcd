#include "platform/program_folder.h"

#include <QDir>

#include <string>

#include <windows.h>

namespace quillmark::frontend {

namespace {

struct HeldFolder {
    QString name;
    HANDLE handle = INVALID_HANDLE_VALUE;
};

// The program's own path; the application object is not needed for it.
QString programPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size())
            return QString::fromWCharArray(path.data(), static_cast<qsizetype>(length));
        if (path.size() >= 32768)
            return {};
        path.resize(path.size() * 2);
    }
}

HeldFolder holdFolder()
{
    // Windows names files in UTF-16, which a QString holds whole.
    const QString program = QDir::fromNativeSeparators(programPath());
    const QString folder = program.left(program.lastIndexOf(u'/'));
    // Opened to list it, which takes part in the checks of sharing, and
    // without sharing its deletion: renaming, moving or removing the folder
    // needs that, and fails while the window runs. Files in it are made,
    // written and replaced as ever. Never inherited.
    const HANDLE handle
        = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(folder).utf16()), FILE_LIST_DIRECTORY,
            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    return {folder, handle};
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
    const HANDLE handle = heldFolder().handle;
    return handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<qintptr>(handle);
}

bool programFolderRemoved(const std::filesystem::path& folder)
{
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

} // namespace quillmark::frontend
