// A stand-in for the engine that takes as long as a test wants, or ends as a
// test asks. Started in a program folder, it writes `started` there.
//
// Without a file `behaviour` in the folder, it waits until a file `go`
// appears (at most a minute), then writes data.ect's bytes into message.ect,
// as the result a test can tell apart, writes `ended` and exits with 0.
//
// With one, it does at once what its one line says, "WRITE END":
//   WRITE  none: message.ect is left as it is; partial: "6500 6600 67" (a
//          result cut off); whole: data.ect's bytes; code3: "#error3" CR LF;
//          code5: "#error5" CR LF;
//   END    segv: killed by SIGSEGV (raised: on Windows the C runtime makes it
//          exit status 3); fault: a write through a null pointer, the
//          system's own crash (SIGSEGV; on Windows an access violation's
//          exception code); abort: std::abort(); exit:N: exit status N.
// Standard C++ only, so that it runs wherever the engine does.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

std::string dataBytes()
{
    std::ifstream data("data.ect", std::ios::binary);
    return {std::istreambuf_iterator<char>(data), std::istreambuf_iterator<char>()};
}

void writeResult(const std::string& bytes)
{
    std::ofstream("message.ect", std::ios::binary | std::ios::trunc) << bytes;
}

int behave(const std::string& write, const std::string& end)
{
    if (write == "partial")
        writeResult("6500 6600 67");
    else if (write == "whole")
        writeResult(dataBytes());
    else if (write == "code3")
        writeResult("#error3\r\n");
    else if (write == "code5")
        writeResult("#error5\r\n");
    std::ofstream("ended").put('1');
    if (end == "segv")
        std::raise(SIGSEGV);
    if (end == "fault") {
        // Volatile, so that the compiler can neither know where it points nor leave the write out.
        volatile int* volatile nowhere = nullptr;
        *nowhere = 1;
    }
    if (end == "abort")
        std::abort();
    if (end.rfind("exit:", 0) == 0)
        return std::atoi(end.c_str() + 5);
    return 0;
}

} // namespace

int main()
{
    using namespace std::chrono_literals;
    std::ofstream("started").put('1');
    std::ifstream behaviour("behaviour");
    std::string write;
    std::string end;
    if (behaviour >> write >> end)
        return behave(write, end);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!std::filesystem::exists("go") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    writeResult(dataBytes());
    std::ofstream("ended").put('1');
    return 0;
}
