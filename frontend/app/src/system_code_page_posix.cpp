#include "system_code_page.h"

namespace quillmark::frontend::detail {

std::optional<int> activeAnsiCodePage()
{
    // Text here is Unicode throughout: there is no 8-bit system code page.
    return std::nullopt;
}

} // namespace quillmark::frontend::detail
