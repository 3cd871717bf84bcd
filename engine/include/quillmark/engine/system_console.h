#pragma once

// The process's own arguments and console, in each platform's terms
// (system_console_posix.cpp, system_console_win32.cpp).

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "quillmark/engine/command_run.h"

namespace quillmark {

// The arguments after the program's name as the system gave them: on Windows
// from the wide command line, so that a file name may hold any character; on
// POSIX from argv, bytes as they are.
[[nodiscard]] std::vector<std::filesystem::path> programArguments(int argc, char** argv);

// Gives each of the standard streams that is closed (descriptors 0 to 2) the
// null device, before anything else is opened: a file opened later must not
// take its number, and be written as standard output or error. Nothing on
// Windows.
void openClosedStandardStreams();

class SystemConsole final : public CommandConsole {
public:
    // Puts standard input and output into binary mode where the platform has
    // another (Windows), so that no byte is changed on its way.
    SystemConsole();

    // The variable's characters, as the typed key's, become bytes of the code
    // page the window writes key.ect in: on Windows the system's, on POSIX
    // Windows-1252, from the locale's character set (key_characters.h).
    std::optional<KeyText> keyVariable() override;
    // POSIX, as readpassphrase(3) asks: /dev/tty with echo off, restored on
    // any signal that ends or stops the process, the prompt shown again after
    // a stop; a job in the background is stopped until it is brought to the
    // foreground, without the terminal's settings being touched. Windows: the
    // console (CONIN$) with echo off.
    TypedKey askForKey(std::string_view prompt) override;
    std::FILE* standardInput() override { return stdin; }
    std::FILE* standardOutput() override { return stdout; }
    void tell(std::string_view line) override;
    void removeOnSignal(const std::filesystem::path& temporary) override;

private:
    std::string m_codeset; // POSIX: the locale's character set
    bool m_removing = false; // the handlers that remove are in place
};

} // namespace quillmark
