#include "start_program.h"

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

} // namespace quillmark::frontend::detail
