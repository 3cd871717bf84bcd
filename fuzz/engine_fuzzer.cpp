// libFuzzer target: the engine's run over any key.ect and data.ect must write exactly
// the message.ect that the file formats' rules give (tests/engine/run_model.h, which
// shares no code with the engine). The input is a header and the two files:
//
//   byte 0     the piece size key.ect is read in (see pieceSize); from 0xF0 on, the run
//              also takes the program's own path, over real files in a folder (slower)
//   byte 1     the piece size data.ect is read in
//   bytes 2-3  the length of key.ect, little-endian (cut to what is there)
//   then       key.ect, then data.ect
//
// Reading in pieces of every size from 1 byte up puts every CR LF pair, number and key
// line across a piece boundary somewhere. A difference aborts with both outputs printed.
#include "quillmark/engine/engine.h"
#include "quillmark/transfer_files.h"

#include "memory_run.h"
#include "run_model.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace {

std::filesystem::path folder;

// Small pieces most of the time, where the boundaries are; now and then the sizes
// the program reads in.
std::size_t pieceSize(std::uint8_t selector)
{
    constexpr std::array<std::size_t, 4> large = {4096, 65536, 1000, 257};
    const unsigned low = selector & 0x7Fu;
    return low < 124 ? low + 1 : large[low - 124];
}

std::string escaped(const std::string& bytes)
{
    std::string out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 32 && u < 127 && c != '\\') {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        }
    }
    return out;
}

[[noreturn]] void differ(const char* path, const std::string& key, const std::string& data, const std::string& engine,
    const std::string& model)
{
    std::fprintf(stderr,
        "engine and model differ (%s)\n key.ect:  \"%s\"\n data.ect: \"%s\"\n engine:   \"%s\"\n model:    "
        "\"%s\"\n",
        path, escaped(key).c_str(), escaped(data).c_str(), escaped(engine).c_str(), escaped(model).c_str());
    std::abort();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The program's run over the two files in the folder.
std::string runInFolder(const std::string& key, const std::string& data)
{
    writeFile(folder / quillmark::kKeyFileName, key);
    writeFile(folder / quillmark::kDataFileName, data);
    std::filesystem::remove(folder / quillmark::kMessageFileName);
    static_cast<void>(quillmark::run_engine(folder));
    std::ifstream message(folder / quillmark::kMessageFileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(message), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string name = (std::filesystem::temp_directory_path() / "quillmark-engine-fuzz.XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr)
        std::abort();
    folder = name;
    std::atexit([] { std::filesystem::remove_all(folder); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size < 4)
        return 0;
    const std::string input(reinterpret_cast<const char*>(bytes) + 4, size - 4);
    const std::size_t keyLength = std::min<std::size_t>(bytes[2] | (std::size_t{bytes[3]} << 8), input.size());
    const std::string key = input.substr(0, keyLength);
    const std::string data = input.substr(keyLength);

    const std::string model = quillmark::testing::modelRun(key, data);
    const std::string engine = quillmark::testing::runInMemory(
        key, data, pieceSize(bytes[0]), pieceSize(bytes[1]), folder / "memory-run.ect");
    if (engine != model)
        differ("in memory", key, data, engine, model);
    if (bytes[0] >= 0xF0) {
        const std::string program = runInFolder(key, data);
        if (program != model)
            differ("in a folder", key, data, program, model);
    }
    return 0;
}
