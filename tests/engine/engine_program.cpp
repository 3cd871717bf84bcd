/*
 * Wraps the platform's own way of starting the engine: each function names capture files after the
 * folder, lets the `detail` step run the engine to its end, then moves the captured text into the
 * result. The files must be taken after that step returns, since only its exit status marks them
 * complete. Two simultaneous runs in one folder would share these names.
 */
#include "engine_program.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace quillmark::testing {

namespace {

// Reads and removes a file the run wrote beside its folder.
std::string takeFile(const std::filesystem::path& path)
{
    std::string bytes;
    {
        // The inner scope closes the stream before the removal, as Windows refuses to delete a
        // file held open this way. A file that was never created reads as empty.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return bytes;
}

std::filesystem::path beside(const std::filesystem::path& folder, const char* suffix)
{
    std::filesystem::path path = folder;
    // Appends without a separator: "/tmp/a" gives "/tmp/a.console", a sibling, where `/=` would
    // give a file inside. A folder ending in a slash would break this.
    path += suffix;
    return path;
}

} // namespace

EngineRun runEngineIn(const std::filesystem::path& folder)
{
    const std::filesystem::path console = beside(folder, ".console");
    EngineRun run;
    run.exitStatus = detail::runEngineWithConsole(folder, console);
    run.console = takeFile(console);
    return run;
}

#ifndef _WIN32
EngineRun runEngineWithFileSizeLimit(const std::filesystem::path& folder, std::uint64_t bytes)
{
    const std::filesystem::path console = beside(folder, ".console");
    EngineRun run;
    run.exitStatus = detail::runEngineWithConsole(folder, console, bytes);
    run.console = takeFile(console);
    return run;
}
#endif

CommandRun runEngineCommand(const std::filesystem::path& folder, const CommandSetup& setup)
{
    const std::filesystem::path output = beside(folder, ".stdout");
    const std::filesystem::path errors = beside(folder, ".stderr");
    CommandRun run;
    run.exitStatus = detail::runEngineCommandWith(folder, setup, output, errors);
    run.output = takeFile(output);
    run.errors = takeFile(errors);
    return run;
}

} // namespace quillmark::testing
