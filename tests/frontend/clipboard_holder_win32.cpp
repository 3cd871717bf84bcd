// Holds the Windows clipboard open, as a remote desktop or a clipboard
// manager can, until its standard input ends: says "held" on a line of its
// own once it has it, "refused" if it could not take it.

#include <windows.h>

#include <cstdio>

int main()
{
    const bool held = OpenClipboard(nullptr) != 0;
    std::printf("%s\n", held ? "held" : "refused");
    std::fflush(stdout);
    while (std::getchar() != EOF) {}
    if (held)
        CloseClipboard();
    return held ? 0 : 1;
}
