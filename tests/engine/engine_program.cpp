#include "engine_program.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace quillmark::testing {

EngineRun runEngineIn(const std::filesystem::path& folder)
{
    std::filesystem::path console = folder;
    console += ".console";
    EngineRun run;
    run.exitStatus = detail::runEngineWithConsole(folder, console);
    {
        std::ifstream in(console, std::ios::binary);
        run.console.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::error_code ignored;
    std::filesystem::remove(console, ignored);
    return run;
}

} // namespace quillmark::testing
