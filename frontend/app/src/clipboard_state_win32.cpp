#include "clipboard_state.h"

#include <windows.h>

namespace quillmark::frontend::detail {

bool clipboardIsBusy()
{
    // Windows lets one program at a time open the clipboard; a program that
    // keeps it open (a remote desktop, a clipboard or password manager) makes
    // every other wait. Opened and closed again at once, it is free.
    if (OpenClipboard(nullptr) == 0)
        return true;
    CloseClipboard();
    return false;
}

} // namespace quillmark::frontend::detail
