#pragma once

// Runs the built engine as a black box, as the window program starts it, in
// each platform's own way (engine_program_posix.cpp, engine_program_win32.cpp).

#include <filesystem>
#include <string>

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

namespace detail {

// The platform's step of runEngineIn: runs the engine in `folder` with its
// standard output and error going to the new file `console`; returns its exit
// status, or kKilled.
int runEngineWithConsole(const std::filesystem::path& folder, const std::filesystem::path& console);

} // namespace detail

} // namespace quillmark::testing
