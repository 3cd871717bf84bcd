#include "platform/program_folder.h"

#include <QCoreApplication>

namespace quillmark::frontend {

QString programFolder()
{
    // Windows names files in UTF-16, which a QString holds whole.
    return QCoreApplication::applicationDirPath();
}

} // namespace quillmark::frontend
