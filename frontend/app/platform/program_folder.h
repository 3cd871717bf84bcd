#pragma once

#include <QString>

namespace quillmark::frontend {

// The folder that holds the window program, as a path that Qt and the
// standard library both open as that very folder, whatever its name. Needs
// the application object.
//
// Per platform (platform/posix/program_folder.cpp, platform/win32/program_folder.cpp): on
// Linux a folder whose name is no valid UTF-8 cannot be named by a QString,
// so it is held open and named through /proc/self/fd; elsewhere Qt's own
// path serves.
QString programFolder();

} // namespace quillmark::frontend
