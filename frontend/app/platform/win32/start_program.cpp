#include "platform/system.h"

#include <QProcess>

#include <windows.h>

namespace quillmark::frontend::detail {

void startMinimisedAndUnfocused(QProcess& process)
{
    // The console window of the program opens minimised and leaves the focus
    // where the user has it.
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* arguments) {
        arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        arguments->startupInfo->wShowWindow = SW_SHOWMINNOACTIVE;
    });
}

namespace {

// A job whose programs the system ends when its last handle closes: this
// process's, which closes when the process ends, however it ends. Null where
// none can be made.
HANDLE endingJob()
{
    static const HANDLE job = [] {
        HANDLE made = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (made != nullptr
            && SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits) == 0) {
            CloseHandle(made);
            made = nullptr;
        }
        return made;
    }();
    return job;
}

} // namespace

void endWithThisProcess(QProcess& process)
{
    // The window ends the engine itself at every way out that it sees; the
    // job ends it when the window is killed or crashes. The program runs a
    // moment before it joins the job; a window ended in that moment leaves
    // it to end on its own, its files wiped at the next start. Needs no
    // folder handle: the program is started by its path.
    QObject::connect(&process, &QProcess::started, &process, [&process] {
        const HANDLE job = endingJob();
        const HANDLE program
            = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, static_cast<DWORD>(process.processId()));
        if (job != nullptr && program != nullptr)
            AssignProcessToJobObject(job, program);
        if (program != nullptr)
            CloseHandle(program);
    });
}

} // namespace quillmark::frontend::detail
