#pragma once

// Runs the built engine as a black box, as the window program starts it, in
// each platform's own way (engine_program_posix.cpp, engine_program_win32.cpp).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillmark::testing {

// The exit status of a run that did not end by itself (or never started).
inline constexpr int kKilled = -1;

struct EngineRun {
    int exitStatus = kKilled;
    std::string console; // all it wrote to standard output and standard error
};

// Runs the engine with `folder` as its working directory, no arguments and
// nothing to read on standard input. Past a generous deadline it is killed,
// so that an engine waiting on a FIFO fails its test instead of hanging it.
// Its console output is kept in a file beside the folder, not in it.
[[nodiscard]] EngineRun runEngineIn(const std::filesystem::path& folder);

#ifndef _WIN32
// As runEngineIn, with no file the engine writes allowed to grow past `bytes`:
// a write beyond fails (EFBIG) as on a full disk, and the signal that would
// end the engine there is ignored.
[[nodiscard]] EngineRun runEngineWithFileSizeLimit(const std::filesystem::path& folder, std::uint64_t bytes);
#endif

// A run of the engine's command line: its arguments, what it reads on standard
// input (a file; nothing: an empty input) and the value of QUILLMARK_KEY
// (nothing: not set, whatever the test's own environment holds).
struct CommandSetup {
    std::vector<std::filesystem::path> arguments;
    std::optional<std::filesystem::path> standardInput;
    std::optional<std::string> keyVariable;
    // Further variables, "NAME=VALUE", each in place of the test's own NAME.
    std::vector<std::string> environment = {};
};

struct CommandRun {
    int exitStatus = kKilled;
    std::string output; // standard output
    std::string errors; // standard error
};

// Runs the engine with `folder` as its working directory, without a terminal
// (no controlling terminal on POSIX, no console on Windows), as runEngineIn
// does otherwise. Its standard output and error are kept in files beside the
// folder, not in it.
[[nodiscard]] CommandRun runEngineCommand(const std::filesystem::path& folder, const CommandSetup& setup);

namespace detail {

// The platform's step of runEngineIn: runs the engine in `folder` with its
// standard output and error going to the new file `console`; returns its exit
// status, or kKilled.
int runEngineWithConsole(const std::filesystem::path& folder, const std::filesystem::path& console);

#ifndef _WIN32
// runEngineWithConsole with the file size limit of runEngineWithFileSizeLimit.
int runEngineWithConsole(
    const std::filesystem::path& folder, const std::filesystem::path& console, std::uint64_t fileSizeLimit);
#endif

// The platform's step of runEngineCommand: standard output and error go to
// the new files `output` and `errors`.
int runEngineCommandWith(const std::filesystem::path& folder, const CommandSetup& setup,
    const std::filesystem::path& output, const std::filesystem::path& errors);

} // namespace detail

} // namespace quillmark::testing
