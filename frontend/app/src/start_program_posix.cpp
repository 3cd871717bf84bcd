#include "start_program.h"

#include <QProcess>

namespace quillmark::frontend::detail {

// A program started here is a console program in its own process: it has no
// window to minimise, and no window system gives it the focus.
bool programsCanStartMinimised()
{
    return false;
}

bool startDetachedProgram(const QString& path, const QString& workingFolder)
{
    QProcess process;
    process.setProgram(path);
    process.setWorkingDirectory(workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace quillmark::frontend::detail
