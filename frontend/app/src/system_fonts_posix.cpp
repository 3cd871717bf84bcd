#include "system_fonts.h"

#include <fontconfig/fontconfig.h>

namespace quillmark::frontend::detail {

bool hasFontConfiguration()
{
    return true;
}

void loadFontConfiguration()
{
    // The configuration files and the font caches: Qt's font database
    // starts from fontconfig's current configuration, which this sets.
    static_cast<void>(FcInit());
}

} // namespace quillmark::frontend::detail
