// Holds the Windows clipboard open, as a remote desktop or a clipboard
// manager can, until its standard input ends: says "held" on a line of its
// own once it has it, "refused" if it could not take it.

#include <windows.h>

#include <cstdio>

int main()
{
    // Opened for a window of its own, as programs that hold the clipboard do.
    HWND window
        = CreateWindowExW(0, L"STATIC", L"clipboard holder", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const bool held = window != nullptr && OpenClipboard(window) != 0;
    std::printf("%s\n", held ? "held" : "refused");
    std::fflush(stdout);
    while (std::getchar() != EOF) {}
    if (held)
        CloseClipboard();
    if (window != nullptr)
        DestroyWindow(window);
    return held ? 0 : 1;
}
