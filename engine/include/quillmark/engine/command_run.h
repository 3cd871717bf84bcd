#pragma once

// A run of the engine's command line (command_line.h): the same bytes as the
// window's job, without its files. INPUT is read exactly as data.ect holding
// its bytes is read, and OUTPUT gets exactly what message.ect would hold; the
// key comes from a key file, the variable QUILLMARK_KEY or the terminal, and
// digests as key.ect holding it would. Nothing is read from or written to the
// transfer files, and no file but OUTPUT is written: the text streams from
// INPUT to OUTPUT through the engine's fixed buffers.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillmark {

// What a run needs of the process it runs in: the platform's
// (system_console.h), or a test's.
class CommandConsole {
public:
    virtual ~CommandConsole() = default;

    // The bytes of an environment variable; nothing when it is not set.
    virtual std::optional<std::string> variable(const char* name) = 0;

    // Shows `prompt` on the user's terminal and reads one line there without
    // showing it: the bytes typed, without the line end. Nothing when there
    // is no terminal to ask on.
    virtual std::optional<std::string> askForKey(std::string_view prompt) = 0;

    // The streams of standard input and output, in binary; the caller closes
    // each it asked for. Asked for only when used, and standard output only
    // once a result is to be written.
    virtual std::FILE* standardInput() = 0;
    virtual std::FILE* standardOutput() = 0;

    // Writes one line (given without its line end) to standard error.
    virtual void tell(std::string_view line) = 0;
};

// Runs the arguments that follow the program's name, which must not be empty
// (no arguments is the run over the transfer files, run_engine()). Returns the
// exit status: 0, a result code's number (1 to 5), or kUsageExitStatus. Each
// failure is told on standard error, in a line of its own and then the line of
// its result code with that code's help as the window's Error Help gives it;
// OUTPUT then gets no result-code line, and is not even created when the
// failure comes before the result.
[[nodiscard]] int runCommandLine(std::span<const std::filesystem::path> arguments, CommandConsole& console);

} // namespace quillmark
