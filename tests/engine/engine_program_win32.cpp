/*
 * Starts the engine on Windows with CreateProcessW, its standard handles bound to files. Both ways
 * of running open inheritable handles, build a quoted command line and pass them to one routine
 * that starts the process and waits up to 30 seconds. The handles stay the caller's, which closes
 * them whatever the outcome. A file that cannot be opened, a failed start and a passed deadline
 * all give kKilled.
 */
#include "engine_program.h"

#include <string>

#include <windows.h>

namespace quillmark::testing::detail {

namespace {

// A file the engine inherits as one of its standard handles.
HANDLE inheritable(const wchar_t* name, DWORD access, DWORD disposition)
{
    // TRUE marks the handle as inheritable; CreateProcessW must also be told to inherit, or the
    // handle would mean nothing in the engine.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit, disposition,
        FILE_ATTRIBUTE_NORMAL, nullptr);
}

// One argument as CommandLineToArgvW reads it back: quoted, with the
// backslashes before a quote, or before the closing quote, doubled.
std::wstring quoted(const std::wstring& argument)
{
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character shows their role. In C:\x the one
        // before x is written once; in a\"b the one before the quote becomes three, two for itself
        // and one for the quote.
        text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    text.append(2 * backslashes, L'\\');
    return text + L"\"";
}

// The process's environment without QUILLMARK_KEY, then `key` as its value.
std::wstring environmentWith(const std::optional<std::string>& key)
{
    std::wstring block;
    wchar_t* const strings = ::GetEnvironmentStringsW();
    // The block is a row of NUL-ended strings closed by an empty one, hence the step of length
    // plus one. Names are compared without case, as Windows treats them.
    for (const wchar_t* entry = strings; *entry != L'\0'; entry += std::wcslen(entry) + 1)
        if (::_wcsnicmp(entry, L"QUILLMARK_KEY=", 14) != 0)
            block.append(entry).push_back(L'\0');
    ::FreeEnvironmentStringsW(strings);
    // The first conversion only measures, the second fills the buffer. An empty key measures 0 and
    // leaves the variable set to an empty value.
    if (key) {
        // The bytes as the system's code page reads them, which the engine turns back into them.
        const int size = ::MultiByteToWideChar(CP_ACP, 0, key->data(), static_cast<int>(key->size()), nullptr, 0);
        std::wstring value(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
        if (size > 0)
            ::MultiByteToWideChar(CP_ACP, 0, key->data(), static_cast<int>(key->size()), value.data(), size);
        block.append(L"QUILLMARK_KEY=").append(value).push_back(L'\0');
    }
    block.push_back(L'\0');
    return block;
}

// The command line is taken by value because CreateProcessW may write into its buffer.
int startAndWait(const std::filesystem::path& folder, std::wstring commandLine, DWORD flags, wchar_t* environment,
    HANDLE input, HANDLE output, HANDLE errors)
{
    const std::filesystem::path program = QUILLMARK_ENGINE_PATH;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags, environment,
            folder.c_str(), &startup, &process))
        return kKilled;
    ::CloseHandle(process.hThread);
    int exitStatus = kKilled;
    DWORD status = 0;
    // The exit code is read only after the process has ended; before that, GetExitCodeProcess
    // would report STILL_ACTIVE.
    if (::WaitForSingleObject(process.hProcess, 30'000) == WAIT_OBJECT_0
        && ::GetExitCodeProcess(process.hProcess, &status)) {
        exitStatus = static_cast<int>(status);
    } else {
        ::TerminateProcess(process.hProcess, 1);
        ::WaitForSingleObject(process.hProcess, INFINITE); // its files closed
    }
    ::CloseHandle(process.hProcess);
    return exitStatus;
}

void closeAll(std::initializer_list<HANDLE> handles)
{
    // One open may fail while others succeed, so the invalid handles are skipped and the rest
    // still closed.
    for (HANDLE handle : handles)
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
}

} // namespace

int runEngineWithConsole(const std::filesystem::path& folder, const std::filesystem::path& console)
{
    HANDLE nothing = inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE output = inheritable(console.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    // The start below passes a null environment, so the engine gets the test's own, including
    // QUILLMARK_KEY if it is set there.
    int exitStatus = kKilled;
    // No console window: its console output goes to the file alone.
    if (nothing != INVALID_HANDLE_VALUE && output != INVALID_HANDLE_VALUE)
        exitStatus = startAndWait(folder, quoted(std::filesystem::path(QUILLMARK_ENGINE_PATH).wstring()),
            CREATE_NO_WINDOW, nullptr, nothing, output, output);
    // The output handle serves as both standard output and error but is closed once; a second
    // close would hit a handle no longer valid.
    closeAll({nothing, output});
    return exitStatus;
}

int runEngineCommandWith(const std::filesystem::path& folder, const CommandSetup& setup,
    const std::filesystem::path& output, const std::filesystem::path& errors)
{
    std::wstring commandLine = quoted(std::filesystem::path(QUILLMARK_ENGINE_PATH).wstring());
    // Quoting every argument keeps blanks inside one argument and lets an empty one through.
    for (const std::filesystem::path& argument : setup.arguments)
        commandLine += L" " + quoted(argument.wstring());
    // The block holds wide characters, so CREATE_UNICODE_ENVIRONMENT has to go with it; without
    // the flag it would be read as ANSI text.
    std::wstring environment = environmentWith(setup.keyVariable);
    HANDLE input = setup.standardInput ? inheritable(setup.standardInput->c_str(), GENERIC_READ, OPEN_EXISTING)
                                       : inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE out = inheritable(output.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE err = inheritable(errors.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    int exitStatus = kKilled;
    // No console at all: CONIN$ cannot be opened, so nobody is asked for a key.
    if (input != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE)
        exitStatus = startAndWait(
            folder, commandLine, DETACHED_PROCESS | CREATE_UNICODE_ENVIRONMENT, environment.data(), input, out, err);
    // Closed before returning, so the caller can read and delete the captured files.
    closeAll({input, out, err});
    return exitStatus;
}

} // namespace quillmark::testing::detail
