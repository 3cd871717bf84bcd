#include "platform/folder_claim.h"

#include <QDir>

#include <windows.h>

namespace quillmark::frontend {

namespace {

// The folder's volume and its file number on that volume: the same for every
// path that reaches it (a short name, another letter case, a link). Empty
// when the folder cannot be opened.
QString folderIdentity(const QString& folder)
{
    const QString path = QDir::toNativeSeparators(QDir(folder).absolutePath());
    // Opened for its attributes alone, sharing everything, so that nothing
    // else that uses the folder notices.
    HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
        nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(handle, &information) != 0;
    CloseHandle(handle);
    if (!known)
        return {};
    const quint64 number = (quint64{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
    return QStringLiteral("%1.%2")
        .arg(information.dwVolumeSerialNumber, 8, 16, QLatin1Char('0'))
        .arg(number, 16, 16, QLatin1Char('0'));
}

} // namespace

FolderClaim::FolderClaim(const QString& folder) : m_identity(folderIdentity(folder))
{
    if (m_identity.isEmpty())
        return;
    // A named mutex of the session: the kernel closes it with the process, and
    // the name exists while any process holds it. Its owner is never taken,
    // only its name.
    const QString name = QStringLiteral("Local\\Quillmark.ProgramFolder.") + m_identity;
    HANDLE mutex = CreateMutexW(nullptr, FALSE, reinterpret_cast<const wchar_t*>(name.utf16()));
    const DWORD error = GetLastError();
    if (mutex == nullptr) {
        // Made by a process that shuts this one out: another user's window.
        m_state = error == ERROR_ACCESS_DENIED ? State::HeldElsewhere : State::Unavailable;
        return;
    }
    if (error == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        m_state = State::HeldElsewhere;
        return;
    }
    m_state = State::Held;
    m_handle = reinterpret_cast<qintptr>(mutex);
}

FolderClaim::~FolderClaim()
{
    if (m_handle != -1)
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

} // namespace quillmark::frontend
