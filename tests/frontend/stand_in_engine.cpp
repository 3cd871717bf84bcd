// A stand-in for the engine that takes as long as a test wants: started in a
// program folder, it writes `started` there, waits until a file `go` appears
// (at most a minute), then writes data.ect's bytes into message.ect, as the
// result a test can tell apart, and last writes `ended`. Standard C++ only, so
// that it runs wherever the engine does.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

int main()
{
    using namespace std::chrono_literals;
    std::ofstream("started").put('1');
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!std::filesystem::exists("go") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    std::ifstream data("data.ect", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(data)), std::istreambuf_iterator<char>());
    std::ofstream("message.ect", std::ios::binary | std::ios::trunc) << bytes;
    std::ofstream("ended").put('1');
    return 0;
}
