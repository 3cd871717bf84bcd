#pragma once

#include <optional>

// The per-platform part of choosing the text's code page, chosen by the build
// (system_code_page_posix.cpp, system_code_page_win32.cpp).
namespace quillmark::frontend::detail {

// The system's active ANSI code page; nothing where the system has none.
std::optional<int> activeAnsiCodePage();

} // namespace quillmark::frontend::detail
