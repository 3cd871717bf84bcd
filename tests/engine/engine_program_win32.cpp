#include "engine_program.h"

#include <string>

#include <windows.h>

namespace quillmark::testing::detail {

namespace {

// A file the engine inherits as one of its standard handles.
HANDLE inheritable(const wchar_t* name, DWORD access, DWORD disposition)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit, disposition,
        FILE_ATTRIBUTE_NORMAL, nullptr);
}

int startAndWait(const std::filesystem::path& folder, HANDLE nothing, HANDLE output)
{
    const std::filesystem::path program = QUILLMARK_ENGINE_PATH;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = output;
    startup.hStdError = output;
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    PROCESS_INFORMATION process{};
    // No console window: its console output goes to the file alone.
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
            folder.c_str(), &startup, &process))
        return kKilled;
    ::CloseHandle(process.hThread);
    int exitStatus = kKilled;
    DWORD status = 0;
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

} // namespace

int runEngineWithConsole(const std::filesystem::path& folder, const std::filesystem::path& console)
{
    HANDLE nothing = inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE output = inheritable(console.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    int exitStatus = kKilled;
    if (nothing != INVALID_HANDLE_VALUE && output != INVALID_HANDLE_VALUE)
        exitStatus = startAndWait(folder, nothing, output);
    for (HANDLE handle : {nothing, output})
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    return exitStatus;
}

} // namespace quillmark::testing::detail
