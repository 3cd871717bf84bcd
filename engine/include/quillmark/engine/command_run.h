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
#include <vector>

namespace quillmark {

// A key given as characters (typed, or in QUILLMARK_KEY) in the code page the
// window writes key.ect in, so that it digests as the same key given there:
// one byte per character, each character the code page lacks a '?', as the
// window makes it.
struct KeyText {
    std::string bytes;
    // Where a character became '?': its place in the key, counting from 1.
    // The characters themselves are not told: the key is a secret.
    std::vector<std::size_t> replaced;
};

// What asking on the terminal came to.
struct TypedKey {
    enum class Outcome {
        Typed, // `key` holds the line typed, without its line end
        NoTerminal, // there is none to ask on
        EndOfInput, // the terminal's input ended before a line end
        ReadError, // reading the terminal failed, with `error` (errno)
    };
    Outcome outcome = Outcome::NoTerminal;
    KeyText key;
    int error = 0;
};

// What a run needs of the process it runs in: the platform's
// (system_console.h), or a test's.
class CommandConsole {
public:
    virtual ~CommandConsole() = default;

    // QUILLMARK_KEY's characters; nothing when it is not set.
    virtual std::optional<KeyText> keyVariable() = 0;

    // Shows `prompt` on the user's terminal and reads one line there without
    // showing it.
    virtual TypedKey askForKey(std::string_view prompt) = 0;

    // The streams of standard input and output, in binary; the caller closes
    // each it asked for. Asked for only when used, and standard output only
    // once a result is to be written.
    virtual std::FILE* standardInput() = 0;
    virtual std::FILE* standardOutput() = 0;

    // Writes one line (given without its line end) to standard error.
    virtual void tell(std::string_view line) = 0;

    // From now on, a signal that ends the process (an interrupt, a hang-up, a
    // termination) removes `temporary` first; an empty path: nothing.
    virtual void removeOnSignal(const std::filesystem::path& temporary) = 0;
};

// Runs the arguments that follow the program's name, which must not be empty
// (no arguments is the run over the transfer files, run_engine()). Returns the
// exit status: 0, a result code's number (1 to 5), or kUsageExitStatus. Each
// failure is told on standard error, in a line that says what failed, on
// which file and what to do; OUTPUT then gets no result-code line, and keeps
// what it held before (a result is written to a new file that takes OUTPUT's
// name only once it is complete). What the window would warn about (a key the
// numbers were not made with, a byte 26 that ended the text, decoding that
// stopped before the end) is told as a warning, the status unchanged.
[[nodiscard]] int runCommandLine(std::span<const std::filesystem::path> arguments, CommandConsole& console);

} // namespace quillmark
