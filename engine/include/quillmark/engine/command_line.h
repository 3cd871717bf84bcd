#pragma once

// The engine's command line: what its arguments ask for. Without arguments,
// as the window starts it, the engine runs over the transfer files; with a
// command it encodes or decodes between INPUT and OUTPUT (command_run.h).
//
//   Quillmark encode [--key-file FILE] [INPUT [OUTPUT]]
//   Quillmark decode [--key-file FILE] [INPUT [OUTPUT]]
//   Quillmark --help | --version

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace quillmark {

// The exit status of a command line the engine does not take (EX_USAGE of
// sysexits.h), and of a run that ran out of memory (EX_SOFTWARE). A run's own
// failures end with the number of their result code, 1 to 5.
inline constexpr int kUsageExitStatus = 64;
inline constexpr int kOutOfMemoryExitStatus = 70;

// The variable a key may come from when no key file is named.
inline constexpr const char* kKeyVariable = "QUILLMARK_KEY";

struct CommandLine {
    enum class Action {
        TransferFiles, // no arguments: key.ect and data.ect to message.ect
        Encode,
        Decode,
        Help,
        Version,
    };
    Action action = Action::TransferFiles;
    std::optional<std::filesystem::path> keyFile;
    std::optional<std::filesystem::path> input; // nothing: standard input
    std::optional<std::filesystem::path> output; // nothing: standard output
};

// Why a command line is not one the engine takes, in one line that names the
// argument at fault. It never repeats what followed an option that gives a
// key, which is not to be shown again.
struct UsageError {
    std::string problem;
};

// Reads the arguments that follow the program's name. "-" as INPUT or OUTPUT
// names the standard stream; "--" ends the options. An option that would give
// the key itself (--key, --key=..., -k, --password...) is refused: a program's
// arguments are seen by every user of the machine and kept in the shell's
// history.
[[nodiscard]] std::variant<CommandLine, UsageError> parseCommandLine(std::span<const std::filesystem::path> arguments);

} // namespace quillmark
