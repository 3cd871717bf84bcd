#pragma once

#include <QString>

#include <filesystem>

namespace quillmark::frontend {

// The folder that holds the window program, held from the first call to the
// end of the process so that the window goes on working in that very folder
// when it is renamed or moved. The first call may come before the
// application object; every call gives the same name.
//
// Per platform (platform/posix/program_folder.cpp, platform/win32/program_folder.cpp): on
// Linux the folder is held by a descriptor and named through /proc/self/fd:
// every open of a file in it, the engine's working folder and the engine's
// own start reach the folder itself, wherever it now is, whatever its name
// (one that is no valid UTF-8 too). On Windows the folder is held open without
// leave to delete it, so that it cannot be renamed, moved or removed while
// the window runs, and named by its path.
QString programFolder();

// The handle by which programFolder() holds the folder (a descriptor on
// POSIX), for a process that inherits it to keep; -1 where it is held by its
// name alone.
qintptr programFolderHandle();

// Whether the folder that `folder` names was removed (or, named by a path
// alone, is no longer there): no file can be made in it any more.
bool programFolderRemoved(const std::filesystem::path& folder);

} // namespace quillmark::frontend
