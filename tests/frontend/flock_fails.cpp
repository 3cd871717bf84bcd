// Loaded into a program with LD_PRELOAD, makes every flock() fail as it does
// on a file system without locks (some network and FUSE file systems).

#include <cerrno>

extern "C" int flock(int, int)
{
    errno = ENOLCK;
    return -1;
}
