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

void endWithThisProcess(QProcess&)
{
    // The window ends the engine itself at every way out that it sees; a
    // window killed outright leaves it to end on its own, its files wiped at
    // the next start.
}

} // namespace quillmark::frontend::detail
