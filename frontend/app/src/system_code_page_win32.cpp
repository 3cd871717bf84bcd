/*
 * Hands on what GetACP() reports, so the optional always holds a value.
 */
#include "system_code_page.h"

#include <windows.h>

namespace quillmark::frontend::detail {

std::optional<int> activeAnsiCodePage()
{
    return static_cast<int>(GetACP());
}

} // namespace quillmark::frontend::detail
