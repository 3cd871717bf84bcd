#pragma once

// The process's own arguments and console, in each platform's terms
// (system_console_posix.cpp, system_console_win32.cpp).

#include <cstdio>
#include <filesystem>
#include <vector>

#include "quillmark/engine/command_run.h"

namespace quillmark {

// The arguments after the program's name as the system gave them: on Windows
// from the wide command line, so that a file name may hold any character; on
// POSIX from argv, bytes as they are.
[[nodiscard]] std::vector<std::filesystem::path> programArguments(int argc, char** argv);

class SystemConsole final : public CommandConsole {
public:
    // Puts standard input and output into binary mode where the platform has
    // another (Windows), so that no byte is changed on its way.
    SystemConsole();

    // On Windows the variable's characters, as the typed key's, become bytes of
    // the system's code page, as the window's key does; on POSIX they are
    // bytes already.
    std::optional<std::string> variable(const char* name) override;
    // POSIX: /dev/tty with echo off, restored on any signal that ends or
    // stops the process. Windows: the console (CONIN$) with echo off.
    std::optional<std::string> askForKey(std::string_view prompt) override;
    std::FILE* standardInput() override { return stdin; }
    std::FILE* standardOutput() override { return stdout; }
    void tell(std::string_view line) override;
};

} // namespace quillmark
