#pragma once

// The per-platform part of asking whether the clipboard is held by another
// program, chosen by the build (clipboard_state_posix.cpp,
// clipboard_state_win32.cpp). The contract is Platform::clipboardIsBusy().
namespace quillmark::frontend::detail {

bool clipboardIsBusy();

} // namespace quillmark::frontend::detail
