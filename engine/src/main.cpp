#include <cstdio>
#include <filesystem>
#include <new>
#include <vector>

#include "quillmark/engine/command_line.h"
#include "quillmark/engine/command_run.h"
#include "quillmark/engine/engine.h"
#include "quillmark/engine/system_console.h"

// Without arguments, as the window starts it, the engine reads no standard
// input and prints nothing: it reports in message.ect and through its exit
// status (0, the number of the result code written, or 70 out of memory),
// which the window reads to tell a whole result from a run that ended
// early. With arguments it is
// the command line (command_run.h), which reports through its exit status
// and on standard error.
int main(int argc, char** argv)
{
    quillmark::openClosedStandardStreams();
    bool commandLine = false;
    try {
        const std::vector<std::filesystem::path> arguments = quillmark::programArguments(argc, argv);
        if (arguments.empty()) {
            const auto code = quillmark::run_engine();
            return code ? static_cast<int>(*code) : 0;
        }
        commandLine = true;
        quillmark::SystemConsole console;
        return quillmark::runCommandLine(arguments, console);
    } catch (const std::bad_alloc&) {
        // Written without taking memory.
        if (commandLine)
            std::fputs("Quillmark: out of memory\n", stderr);
    } catch (...) {
        if (commandLine)
            std::fputs("Quillmark: an unexpected error ended the run\n", stderr);
    }
    return quillmark::kOutOfMemoryExitStatus;
}
