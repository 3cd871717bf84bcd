#include "engine_program.h"

#include <chrono>
#include <string>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillmark::testing::detail {

int runEngineWithConsole(const std::filesystem::path& folder, const std::filesystem::path& console)
{
    // Everything the child needs is ready before fork(): between fork() and
    // exec() it calls only what is safe there.
    const std::string folderName = folder.string();
    const std::string consoleName = console.string();
    const pid_t child = ::fork();
    if (child == 0) {
        const int nothing = ::open("/dev/null", O_RDONLY);
        const int output = ::open(consoleName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (nothing < 0 || output < 0 || ::chdir(folderName.c_str()) != 0)
            ::_exit(127);
        ::dup2(nothing, 0);
        ::dup2(output, 1);
        ::dup2(output, 2);
        ::execl(QUILLMARK_ENGINE_PATH, QUILLMARK_ENGINE_PATH, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (child < 0)
        return kKilled;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return kKilled;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : kKilled;
}

} // namespace quillmark::testing::detail
