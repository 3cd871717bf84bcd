#pragma once

// What a program folder's names can be besides plain files of the window's
// own: the rows every platform makes (program_folder_test.cpp) and those only
// one platform can make, in its own file (program_folder_posix_test.cpp,
// program_folder_win32_test.cpp), which the build picks.

#include <QList>
#include <QString>

namespace quillmark::frontend::test {

// A name of the program folder at `path` that leads elsewhere, to `document`
// outside the folder. Reports whether it could be made.
struct HostileName {
    const char* kind;
    bool (*make)(const QString& path, const QString& document);
};

// A message.ect at `path` that the window cannot load. Reports whether it
// could be made.
struct UnloadableResult {
    const char* kind;
    bool (*make)(const QString& path);
};

QList<HostileName> platformHostileNames();
QList<UnloadableResult> platformUnloadableResults();

} // namespace quillmark::frontend::test
