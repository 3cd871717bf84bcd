#pragma once

#include <QString>

namespace quillmark::frontend {

// The window's claim on its program folder: one window owns the folder's
// transfer files and `pos` from start to exit. The operating system holds the
// claim for the process and drops it when the process ends, however it ends,
// so no stale claim outlives a crash or a kill. Every name of the folder (a
// symbolic link, a bind mount, a short name or another letter case) makes the
// same claim.
//
// The folder's guardian (folder_guardian.h) holds the claim too, and goes on
// holding it after the window's end until it has wiped the folder's files: a
// start made meanwhile waits for it (a few seconds at most), so that no wipe
// of an ended window's ever reaches the files of the next.
//
// Per platform (platform/posix/folder_claim.cpp, platform/win32/folder_claim.cpp): an exclusive
// lock on the folder itself, and a lock of the other kind (a record lock of
// its own open file) that marks a window, which the guardian does not hold;
// on Windows a named kernel object after the folder's volume and file number.
class FolderClaim {
public:
    enum class State {
        Held, // this process owns the folder while the claim lives
        HeldElsewhere, // another process owns it
        Unavailable, // the claim cannot be made here (a file system without locks...)
    };

    explicit FolderClaim(const QString& folder);
    ~FolderClaim();
    FolderClaim(const FolderClaim&) = delete;
    FolderClaim& operator=(const FolderClaim&) = delete;

    State state() const { return m_state; }
    // What names the folder whatever the path it was reached by: the mark of
    // the owner's window, by which a second start finds it. Empty where the
    // folder could not be identified.
    const QString& identity() const { return m_identity; }
    // The open folder or kernel object that holds the claim, for the
    // guardian to inherit and keep; -1 for none.
    qintptr handle() const { return m_handle; }

private:
    State m_state = State::Unavailable;
    QString m_identity;
    // The open folder or kernel object that holds the claim; -1 for none.
    qintptr m_handle = -1;
    // What marks the claim as a window's, where the platform has it; -1 for none.
    qintptr m_windowMark = -1;
};

} // namespace quillmark::frontend
