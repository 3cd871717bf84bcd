#include "platform/folder_guardian.h"

namespace quillmark::frontend {

bool startFolderGuardian(const QString&, const FolderClaim&)
{
    // The folder is held so that it cannot be removed or renamed while the
    // window runs (program_folder.cpp), and the engine ends with the window
    // however it ends (start_program.cpp: a job that ends its programs).
    // What a window that did not end by itself leaves in the files is wiped
    // at the next start.
    return false;
}

void guardProgram(qint64)
{
}

} // namespace quillmark::frontend
