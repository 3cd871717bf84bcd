#include "system_fonts.h"

namespace quillmark::frontend::detail {

// Windows keeps its fonts' list in the system, ready for any program.
bool hasFontConfiguration()
{
    return false;
}

void loadFontConfiguration()
{
}

} // namespace quillmark::frontend::detail
