#include "engine_program.h"

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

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
    // After a failed fork() there is no child, and waitpid(-1) would wait for any child of the
    // test program.
    if (child < 0)
        return kKilled;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        // SIGKILL cannot be caught, so the blocking wait that follows is short; it reaps the
        // child, which would otherwise stay a zombie.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return kKilled;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child ended by a signal, such as a crash, has no exit status and counts as killed too.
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
    // The test's environment without QUILLMARK_KEY, and the setup's value:
    // the key's characters in UTF-8, in a locale that says so, which the
    // engine turns back into the bytes of the window's code page. The bytes
    // given are those Windows-1252 shares with Latin-1.
    std::vector<std::string> ours = setup.environment;
    if (setup.keyVariable) {
        std::string utf8;
        for (const char byte : *setup.keyVariable) {
            const auto code = static_cast<unsigned char>(byte);
            if (code >= 0x80 && code < 0xA0)
                ADD_FAILURE() << "a key byte only Windows-1252 has: give QUILLMARK_KEY through `environment`";
            if (code < 0x80) {
                utf8 += byte;
            } else {
                utf8 += static_cast<char>(0xC0 | (code >> 6));
                utf8 += static_cast<char>(0x80 | (code & 0x3F));
            }
        }
        ours.push_back("QUILLMARK_KEY=" + utf8);
        ours.emplace_back("LC_ALL=C.UTF-8");
    }
    const auto named = [](const std::string& variable, const std::string& other) {
        return variable.compare(0, variable.find('=') + 1, other, 0, other.find('=') + 1) == 0;
    };
    std::vector<std::string> variableTexts;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        bool kept = !named(text, "QUILLMARK_KEY=");
        for (const std::string& mine : ours)
            kept = kept && !named(text, mine);
        if (kept)
            variableTexts.push_back(text);
    }
    for (const std::string& mine : ours) {
        bool first = true;
        for (const std::string& earlier : variableTexts)
            first = first && !named(earlier, mine);
        if (first)
            variableTexts.push_back(mine);
    }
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
