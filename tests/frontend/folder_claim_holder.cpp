// Claims the program folder given as its argument, says how the claim went
// ("held", "held elsewhere", "unavailable") on a line of its own, and holds
// it until its standard input ends or it is killed: a second process for the
// claim's tests.

#include "platform/folder_claim.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    using quillmark::frontend::FolderClaim;
    if (argc != 2)
        return 64;
    const FolderClaim claim(QString::fromLocal8Bit(argv[1]));
    const char* said = claim.state() == FolderClaim::State::Held ? "held"
        : claim.state() == FolderClaim::State::HeldElsewhere     ? "held elsewhere"
                                                                 : "unavailable";
    std::printf("%s\n", said);
    std::fflush(stdout);
    while (std::getchar() != EOF) {}
    return 0;
}
