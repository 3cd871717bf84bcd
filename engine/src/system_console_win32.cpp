#include "quillmark/engine/system_console.h"

#include <windows.h>

#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

namespace quillmark {

namespace {

// Characters as bytes of the system's code page, as the window writes its
// key: one byte each, '?' for a character the page cannot hold (no "best fit"
// stand-in, which the window does not make either).
std::string toCodePage(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    const int size = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0, "?", nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, bytes.data(), size, "?", nullptr);
    return bytes;
}

std::wstring fromUtf8(std::string_view text)
{
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), size);
    return wide;
}

// The console's input while the key is typed, and what to put back.
HANDLE consoleInput = INVALID_HANDLE_VALUE;
DWORD savedMode = 0;

// Ctrl+C, Ctrl+Break, a closed console: echo back on, then the default
// handling, which ends the process.
BOOL WINAPI restoreEcho(DWORD)
{
    if (consoleInput != INVALID_HANDLE_VALUE)
        ::SetConsoleMode(consoleInput, savedMode);
    return FALSE;
}

HANDLE openConsole(const wchar_t* name)
{
    return ::CreateFileW(
        name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
}

} // namespace

std::vector<std::filesystem::path> programArguments(int, char**)
{
    std::vector<std::filesystem::path> arguments;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr)
        return arguments;
    for (int i = 1; i < count; ++i)
        arguments.emplace_back(wide[i]);
    ::LocalFree(wide);
    return arguments;
}

SystemConsole::SystemConsole()
{
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
}

std::optional<std::string> SystemConsole::variable(const char* name)
{
    const std::wstring wideName(name, name + std::char_traits<char>::length(name));
    const DWORD size = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size == 0)
        return ::GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<std::string>(std::string());
    std::wstring value(size, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
    value.resize(length < size ? length : 0);
    return toCodePage(value);
}

std::optional<std::string> SystemConsole::askForKey(std::string_view prompt)
{
    // Without a console (a detached process, a service) there is nobody to ask.
    const HANDLE input = openConsole(L"CONIN$");
    if (input == INVALID_HANDLE_VALUE)
        return std::nullopt;
    DWORD mode = 0;
    const HANDLE output = openConsole(L"CONOUT$");
    if (!::GetConsoleMode(input, &mode) || output == INVALID_HANDLE_VALUE) {
        ::CloseHandle(input);
        if (output != INVALID_HANDLE_VALUE)
            ::CloseHandle(output);
        return std::nullopt;
    }
    const std::wstring shown = fromUtf8(prompt);
    DWORD written = 0;
    ::WriteConsoleW(output, shown.data(), static_cast<DWORD>(shown.size()), &written, nullptr);

    consoleInput = input;
    savedMode = mode;
    ::SetConsoleCtrlHandler(restoreEcho, TRUE);
    ::SetConsoleMode(input, (mode | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~DWORD{ENABLE_ECHO_INPUT});
    std::wstring line;
    for (;;) {
        wchar_t piece[256];
        DWORD got = 0;
        if (!::ReadConsoleW(input, piece, 256, &got, nullptr) || got == 0)
            break;
        line.append(piece, got);
        if (line.find(L'\n') != std::wstring::npos)
            break;
    }
    ::SetConsoleMode(input, mode);
    ::SetConsoleCtrlHandler(restoreEcho, FALSE);
    consoleInput = INVALID_HANDLE_VALUE;
    ::WriteConsoleW(output, L"\r\n", 2, &written, nullptr);
    ::CloseHandle(output);
    ::CloseHandle(input);

    // The line ends at its CR LF; a Ctrl+Z typed alone ends it as the end of input.
    const std::size_t end = line.find_first_of(L"\r\n\x1a");
    return toCodePage(std::wstring_view(line).substr(0, end));
}

void SystemConsole::tell(std::string_view line)
{
    // A console shows UTF-16 whatever its code page; a file or pipe gets the bytes.
    const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (error != nullptr && error != INVALID_HANDLE_VALUE && ::GetConsoleMode(error, &mode)) {
        const std::wstring wide = fromUtf8(line) + L"\r\n";
        DWORD written = 0;
        ::WriteConsoleW(error, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

} // namespace quillmark
