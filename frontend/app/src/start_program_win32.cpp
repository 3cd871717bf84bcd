#include "start_program.h"

#include <QProcess>

#include <windows.h>

namespace quillmark::frontend::detail {

bool programsCanStartMinimised()
{
    return true;
}

bool startDetachedProgram(const QString& path, const QString& workingFolder)
{
    QProcess process;
    process.setProgram(path);
    process.setWorkingDirectory(workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // The console window of the program opens minimised and leaves the focus
    // where the user has it.
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* arguments) {
        arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        arguments->startupInfo->wShowWindow = SW_SHOWMINNOACTIVE;
    });
    return process.startDetached();
}

} // namespace quillmark::frontend::detail
