#include "engine_program.h"

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quillmark::testing::detail {

namespace {

// Waits for the child past a generous deadline, then kills it.
int waitFor(pid_t child)
{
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

// Starts the engine in `folder`, and with a file size limit when one is given.
int startWithConsole(const std::filesystem::path& folder, const std::filesystem::path& console,
    std::optional<std::uint64_t> fileSizeLimit)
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
        if (fileSizeLimit) {
            // An ignored signal stays ignored across exec().
            const struct rlimit limit {
                static_cast<rlim_t>(*fileSizeLimit), static_cast<rlim_t>(*fileSizeLimit)
            };
            if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(127);
        }
        ::dup2(nothing, 0);
        ::dup2(output, 1);
        ::dup2(output, 2);
        ::execl(QUILLMARK_ENGINE_PATH, QUILLMARK_ENGINE_PATH, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return waitFor(child);
}

} // namespace

int runEngineWithConsole(const std::filesystem::path& folder, const std::filesystem::path& console)
{
    return startWithConsole(folder, console, std::nullopt);
}

int runEngineWithConsole(
    const std::filesystem::path& folder, const std::filesystem::path& console, std::uint64_t fileSizeLimit)
{
    return startWithConsole(folder, console, fileSizeLimit);
}

int runEngineCommandWith(const std::filesystem::path& folder, const CommandSetup& setup,
    const std::filesystem::path& output, const std::filesystem::path& errors)
{
    const std::string folderName = folder.string();
    const std::string inputName = setup.standardInput ? setup.standardInput->string() : "/dev/null";
    const std::string outputName = output.string();
    const std::string errorsName = errors.string();
    std::vector<std::string> argumentTexts{QUILLMARK_ENGINE_PATH};
    for (const std::filesystem::path& argument : setup.arguments)
        argumentTexts.push_back(argument.string());
    std::vector<char*> arguments;
    for (std::string& text : argumentTexts)
        arguments.push_back(text.data());
    arguments.push_back(nullptr);
    // The test's environment without QUILLMARK_KEY, and the setup's value.
    std::vector<std::string> variableTexts;
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::strncmp(*variable, "QUILLMARK_KEY=", 14) != 0)
            variableTexts.emplace_back(*variable);
    if (setup.keyVariable)
        variableTexts.push_back("QUILLMARK_KEY=" + *setup.keyVariable);
    std::vector<char*> variables;
    for (std::string& text : variableTexts)
        variables.push_back(text.data());
    variables.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        // A session of its own has no controlling terminal: /dev/tty cannot be opened.
        ::setsid();
        const int input = ::open(inputName.c_str(), O_RDONLY);
        const int out = ::open(outputName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errorsName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (input < 0 || out < 0 || err < 0 || ::chdir(folderName.c_str()) != 0)
            ::_exit(127);
        ::dup2(input, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execve(QUILLMARK_ENGINE_PATH, arguments.data(), variables.data());
        ::_exit(127);
    }
    return waitFor(child);
}

} // namespace quillmark::testing::detail
