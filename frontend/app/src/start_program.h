#pragma once

#include <QString>

// Per-platform process start, chosen by the build (start_program_posix.cpp,
// start_program_win32.cpp).
namespace quillmark::frontend::detail {

// Whether a started program's window can be asked to open minimised and unfocused.
bool programsCanStartMinimised();

// Starts `path` (absolute) in `workingFolder` with no arguments and no shell,
// its standard streams on the null device, and does not wait for it.
bool startDetachedProgram(const QString& path, const QString& workingFolder);

} // namespace quillmark::frontend::detail
