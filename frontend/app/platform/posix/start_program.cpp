#include "platform/system.h"

#include "platform/program_folder.h"

#include <QProcess>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace quillmark::frontend::detail {

// A program started here is a console program in its own process: it has no
// window to minimise, and no window system gives it the focus.
void startMinimisedAndUnfocused(QProcess&)
{
}

void endWithThisProcess([[maybe_unused]] QProcess& process)
{
#ifdef __linux__
    // An engine whose window was killed would otherwise go on and write its
    // result into a folder that no window wipes any more. Runs in the child
    // between fork and exec: system calls only.
    process.setChildProcessModifier([parent = ::getpid(), folder = static_cast<int>(programFolderHandle())] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The program's path leads through the folder's descriptor
        // (/proc/self/fd): kept open in the program, where the interpreter of
        // a script opens the script by that path after the start.
        if (folder >= 0)
            ::fcntl(folder, F_SETFD, 0);
        // The window may have ended before the request was made.
        if (::getppid() != parent)
            ::_exit(127);
    });
#endif
}

} // namespace quillmark::frontend::detail
