// Holds a file open as a backup, indexing or scanning program does, reading
// it and letting others only read it too, until its standard input ends:
// says "held" on a line of its own once it has it, "refused" if it could not
// open it.
//   usage: file_holder FILE

#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv)
{
    HANDLE file = argc == 2
        ? CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
        : INVALID_HANDLE_VALUE;
    const bool held = file != INVALID_HANDLE_VALUE;
    std::printf("%s\n", held ? "held" : "refused");
    std::fflush(stdout);
    while (std::getchar() != EOF) {}
    if (held)
        CloseHandle(file);
    return held ? 0 : 1;
}
