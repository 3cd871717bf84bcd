// Windows makes no program folders of its own beyond those of every platform:
// it has no FIFOs, and its symbolic links take a privilege users lack.

#include "program_folder_rows.h"

namespace quillmark::frontend::test {

QList<HostileName> platformHostileNames()
{
    return {};
}

QList<UnloadableResult> platformUnloadableResults()
{
    return {};
}

} // namespace quillmark::frontend::test
