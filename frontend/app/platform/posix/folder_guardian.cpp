#include "platform/folder_guardian.h"

#include "platform/folder_claim.h"
#include "platform/program_folder.h"
#include "quillmark/transfer_files.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

namespace quillmark::frontend {

namespace {

// What `ps` and `top` call it.
constexpr char kGuardianName[] = "OrvaleGuardian";

// The window's end of the connection; -1 without a guardian.
int g_connection = -1;

// The programs watched at once: a window runs one engine at a time, and one
// or two more may still be ending.
constexpr std::size_t kMostPrograms = 16;
// How long the guardian waits for the programs it ended to be gone before it
// wipes all the same (one stuck on a dead disk may never go).
constexpr std::chrono::milliseconds kProgramWait{2000};

// One record a program: its process id. A sequenced-packet socket keeps
// each record whole.
using ProgramRecord = qint64;

// A handle of a process that no later process can take over, as its id can
// once it has ended and been collected; -1 where there is none.
int openProcess(qint64 processId)
{
#if defined(__linux__) && defined(SYS_pidfd_open)
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(processId), 0));
#else
    static_cast<void>(processId);
    return -1;
#endif
}

void endProcess(int process)
{
#if defined(__linux__) && defined(SYS_pidfd_send_signal)
    ::syscall(SYS_pidfd_send_signal, process, SIGKILL, nullptr, 0);
#else
    static_cast<void>(process);
#endif
}

// A process handle reads as ready once the process has ended.
bool hasEnded(int process)
{
    pollfd watch{process, POLLIN, 0};
    return ::poll(&watch, 1, 0) == 1;
}

class Programs {
public:
    Programs() { m_handles.fill(-1); }

    void add(qint64 processId)
    {
        // Those that have ended make room.
        for (int& handle : m_handles) {
            if (handle >= 0 && hasEnded(handle)) {
                ::close(handle);
                handle = -1;
            }
        }
        const auto free = std::find(m_handles.begin(), m_handles.end(), -1);
        if (free != m_handles.end())
            *free = openProcess(processId);
    }

    // Ends every program still running and waits until all are gone, or the wait is over.
    void endAll()
    {
        std::array<pollfd, kMostPrograms> watches{};
        for (std::size_t i = 0; i < kMostPrograms; ++i) {
            if (m_handles[i] >= 0)
                endProcess(m_handles[i]);
            watches[i] = {m_handles[i], POLLIN, 0};
        }
        const auto deadline = std::chrono::steady_clock::now() + kProgramWait;
        for (;;) {
            // A handle of an ended program is ready for good: it is watched no more.
            bool running = false;
            for (pollfd& watch : watches) {
                if (watch.fd >= 0 && watch.revents != 0)
                    watch.fd = -1;
                running = running || watch.fd >= 0;
            }
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (!running || left.count() <= 0)
                return;
            if (::poll(watches.data(), watches.size(), static_cast<int>(left.count())) < 0 && errno != EINTR)
                return;
        }
    }

private:
    std::array<int, kMostPrograms> m_handles{};
};

// Closes every descriptor but `keep` (sorted, none negative); the standard
// three then lead nowhere, so that the guardian holds no terminal and no
// pipe of whoever started the window.
template <std::size_t N> void keepOnly(const std::array<int, N>& keep)
{
    unsigned from = 0;
    for (const int descriptor : keep) {
        if (static_cast<unsigned>(descriptor) > from)
            ::close_range(from, static_cast<unsigned>(descriptor) - 1, 0);
        from = static_cast<unsigned>(descriptor) + 1;
    }
    ::close_range(from, ~0U, 0);
    const int nothing = ::open("/dev/null", O_RDWR);
    for (int standard = 0; standard < 3; ++standard)
        if (std::find(keep.begin(), keep.end(), standard) == keep.end())
            ::dup2(nothing, standard);
    if (nothing > 2 && std::find(keep.begin(), keep.end(), nothing) == keep.end())
        ::close(nothing);
}

[[noreturn]] void guard(const std::filesystem::path& folder, int connection)
{
    // Ctrl+C and Ctrl+\ in the window's terminal reach its whole group, a
    // logout sends SIGTERM and SIGHUP to all; Ctrl+Z would stop it.
    for (const int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE})
        ::signal(signal, SIG_IGN);
#ifdef __linux__
    ::prctl(PR_SET_NAME, kGuardianName, 0, 0, 0);
#endif
    Programs programs;
    for (;;) {
        ProgramRecord record = 0;
        const ssize_t got = ::recv(connection, &record, sizeof record, 0);
        if (got == static_cast<ssize_t>(sizeof record))
            programs.add(record);
        else if (got == 0 || (got < 0 && errno != EINTR))
            break; // the window has ended (or the connection failed, which comes to the same)
    }
    programs.endAll();
    for (const std::string_view name : kTransferFileNames)
        static_cast<void>(reset_transfer_file(folder, name));
    ::_exit(0);
}

} // namespace

bool startFolderGuardian(const QString& folder, const FolderClaim& claim)
{
    std::array<int, 2> connection{-1, -1};
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, connection.data()) != 0)
        return false;
    const std::filesystem::path path(QFile::encodeName(folder).toStdString());
    const pid_t guardian = ::fork();
    if (guardian == 0) {
        std::array<int, 3> keep{
            connection[1], static_cast<int>(programFolderHandle()), static_cast<int>(claim.handle())};
        std::sort(keep.begin(), keep.end());
        const auto firstKept = std::upper_bound(keep.begin(), keep.end(), -1);
        // Those not held (-1) are kept as a repeat of the first kept one.
        std::fill(keep.begin(), firstKept, *firstKept);
        keepOnly(keep);
        guard(path, connection[1]);
    }
    ::close(connection[1]);
    if (guardian < 0) {
        ::close(connection[0]);
        return false;
    }
    g_connection = connection[0];
    return true;
}

void guardProgram(qint64 processId)
{
    if (g_connection < 0)
        return;
    const ProgramRecord record = processId;
    // Never waits, and never ends the window with SIGPIPE should the guardian be gone.
    static_cast<void>(::send(g_connection, &record, sizeof record, MSG_NOSIGNAL | MSG_DONTWAIT));
}

} // namespace quillmark::frontend
