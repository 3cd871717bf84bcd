#include "platform/system.h"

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

bool sendWindowRequests()
{
    // A window is shown, moved or sized by the call that asks for it.
    return false;
}

std::optional<int> activeAnsiCodePage()
{
    return static_cast<int>(GetACP());
}

// Windows keeps its fonts' list in the system, ready for any program.
bool hasFontConfiguration()
{
    return false;
}

void loadFontConfiguration()
{
}

} // namespace quillmark::frontend::detail
