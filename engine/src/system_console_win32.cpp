#include "quillmark/engine/system_console.h"

#include <windows.h>

#include <shellapi.h>

#include <cerrno>
#include <fcntl.h>
#include <io.h>

#include "quillmark/engine/command_line.h"

namespace quillmark {

namespace {

// The code page the window writes key.ect in: the system's, when it is a
// single-byte one, else Windows-1252.
UINT windowCodePage()
{
    const UINT system = ::GetACP();
    CPINFO info{};
    return ::GetCPInfo(system, &info) && info.MaxCharSize == 1 ? system : 1252;
}

// Characters as bytes of the window's code page, as the window writes its
// key: one byte each, '?' for a character the page cannot hold (no "best fit"
// stand-in, which the window does not make either), its place kept.
KeyText toCodePage(std::wstring_view text)
{
    KeyText key;
    const UINT codePage = windowCodePage();
    std::size_t place = 0;
    for (std::size_t i = 0; i < text.size();) {
        const bool pair = i + 1 < text.size() && IS_HIGH_SURROGATE(text[i]) && IS_LOW_SURROGATE(text[i + 1]);
        const int length = pair ? 2 : 1;
        char bytes[8] = {};
        BOOL replaced = FALSE;
        const int size = ::WideCharToMultiByte(
            codePage, WC_NO_BEST_FIT_CHARS, text.data() + i, length, bytes, sizeof bytes, "?", &replaced);
        ++place;
        if (size == 1 && !replaced) {
            key.bytes += bytes[0];
        } else {
            key.bytes += '?';
            key.replaced.push_back(place);
        }
        i += static_cast<std::size_t>(length);
    }
    return key;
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

void openClosedStandardStreams()
{
}

std::optional<KeyText> SystemConsole::keyVariable()
{
    const char* const name = kKeyVariable;
    const std::wstring wideName(name, name + std::char_traits<char>::length(name));
    const DWORD size = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size == 0)
        return ::GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<KeyText>(KeyText{});
    std::wstring value(size, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
    value.resize(length < size ? length : 0);
    return toCodePage(value);
}

TypedKey SystemConsole::askForKey(std::string_view prompt)
{
    TypedKey typed;
    // Without a console (a detached process, a service) there is nobody to ask.
    const HANDLE input = openConsole(L"CONIN$");
    if (input == INVALID_HANDLE_VALUE)
        return typed;
    DWORD mode = 0;
    const HANDLE output = openConsole(L"CONOUT$");
    if (!::GetConsoleMode(input, &mode) || output == INVALID_HANDLE_VALUE) {
        ::CloseHandle(input);
        if (output != INVALID_HANDLE_VALUE)
            ::CloseHandle(output);
        return typed;
    }
    const std::wstring shown = fromUtf8(prompt);
    DWORD written = 0;
    ::WriteConsoleW(output, shown.data(), static_cast<DWORD>(shown.size()), &written, nullptr);

    consoleInput = input;
    savedMode = mode;
    ::SetConsoleCtrlHandler(restoreEcho, TRUE);
    ::SetConsoleMode(input, (mode | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~DWORD{ENABLE_ECHO_INPUT});
    std::wstring line;
    bool failed = false;
    for (;;) {
        wchar_t piece[256];
        DWORD got = 0;
        if (!::ReadConsoleW(input, piece, 256, &got, nullptr)) {
            failed = true;
            break;
        }
        if (got == 0)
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
    if (failed) {
        typed.outcome = TypedKey::Outcome::ReadError;
        typed.error = EIO;
    } else if (end == std::wstring::npos || line[end] == L'\x1a') {
        typed.outcome = TypedKey::Outcome::EndOfInput;
    } else {
        typed.outcome = TypedKey::Outcome::Typed;
        typed.key = toCodePage(std::wstring_view(line).substr(0, end));
    }
    return typed;
}

namespace {

// The name Ctrl+C, Ctrl+Break or a closed console removes (removeOnSignal).
wchar_t removedName[MAX_PATH * 4] = {};
volatile LONG removing = 0;

BOOL WINAPI removeAndEnd(DWORD)
{
    if (removing != 0)
        ::DeleteFileW(removedName);
    return FALSE; // the default handling, which ends the process
}

} // namespace

void SystemConsole::removeOnSignal(const std::filesystem::path& temporary)
{
    ::InterlockedExchange(&removing, 0);
    const std::wstring& name = temporary.native();
    if (name.empty() || name.size() >= sizeof removedName / sizeof removedName[0])
        return;
    name.copy(removedName, name.size());
    removedName[name.size()] = L'\0';
    if (!m_removing) {
        ::SetConsoleCtrlHandler(removeAndEnd, TRUE);
        m_removing = true;
    }
    ::InterlockedExchange(&removing, 1);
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
