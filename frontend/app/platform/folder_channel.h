#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace quillmark::frontend {

// A local channel named after a program folder's claim (FolderClaim::identity()):
// the window that owns the folder listens on it, and a second start asks
// through it for that window to come forward, whatever the window system,
// and whether or not the folder could be locked. It reaches only processes of
// the same user on the same machine; what it carries is the activation token
// a launcher gave the second start, nothing of the folder.
//
// Per platform (platform/posix/folder_channel.cpp, platform/win32/folder_channel.cpp):
// on POSIX a Unix-domain socket in the user's runtime folder (XDG_RUNTIME_DIR,
// else a folder of the user's own in /tmp), named by a hash of the identity;
// on Windows there is none (the window's mark is found there), so nothing
// listens and asking finds no one.
class FolderChannel final : public QObject {
    Q_OBJECT

public:
    // Listens under `identity`, unless another process of the user already
    // does or the channel cannot be made here.
    explicit FolderChannel(const QString& identity);
    ~FolderChannel() override;
    FolderChannel(const FolderChannel&) = delete;
    FolderChannel& operator=(const FolderChannel&) = delete;

    bool isListening() const;

signals:
    // Another start asked for the window, handing on the activation token its
    // launcher gave it (empty where it had none). Comes on the event loop.
    void asked(const QByteArray& activationToken);

private:
    struct Listener;
    std::unique_ptr<Listener> m_listener;
};

// Asks the process that listens under `identity` for its window, handing on
// `activationToken`; does not wait for the window. True when a process
// listens there: a window owns the folder.
bool askFolderChannel(const QString& identity, const QByteArray& activationToken);

// The activation token the launcher gave this process (XDG_ACTIVATION_TOKEN
// on Wayland, else the startup notification's DESKTOP_STARTUP_ID), as the
// environment held it when the program started: Qt takes both out of it.
// Empty for none.
QByteArray launchActivationToken();

} // namespace quillmark::frontend
