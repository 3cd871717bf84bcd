// libFuzzer target: the engine's run over any key.ect and data.ect must write exactly
// the message.ect that the file formats' rules give (tests/engine/run_model.h, which
// shares no code with the engine), and the command line must give the same bytes as
// the run over the files. The input is a header and the two files:
//
//   byte 0     the piece size key.ect is read in (see pieceSize); from 0xF0 on, the run
//              also takes the program's own path, over real files in a folder (slower)
//   byte 1     the piece size data.ect is read in; its top bit, the command line's
//              command (decode when set)
//   bytes 2-3  the length of key.ect, little-endian (cut to what is there); the low two
//              bits of byte 2, where the command line's key comes from (see keySource)
//   then       key.ect, then data.ect
//
// Reading in pieces of every size from 1 byte up puts every CR LF pair, number and key
// line across a piece boundary somewhere. The command line takes the bytes given as
// key.ect as its key source (a key file, the variable, the terminal) and data.ect as its
// INPUT; the run over the files it is compared with reads the key.ect the window would
// write for that key. A difference aborts with both outputs printed.
#include "quillmark/engine/command_line.h"
#include "quillmark/engine/command_run.h"
#include "quillmark/engine/engine.h"
#include "quillmark/transfer_files.h"

#include "memory_run.h"
#include "run_model.h"
#include "test_console.h"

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
#include <vector>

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

enum class KeySource {
    File,
    Variable,
    Terminal,
    FileWithInputNamed,
};

// The command line run in this process, `key` given as the key source's bytes and
// `data` on standard input (or as INPUT, a file): what message.ect would hold for the
// same run, its result or its result code's line.
std::string runCommand(bool decode, KeySource source, const std::string& key, const std::string& data)
{
    quillmark::testing::TestConsole console(folder);
    std::vector<std::filesystem::path> arguments{decode ? "decode" : "encode"};
    switch (source) {
    case KeySource::File:
    case KeySource::FileWithInputNamed:
        writeFile(folder / "key-file", key);
        arguments.insert(arguments.end(), {"--key-file", folder / "key-file"});
        break;
    case KeySource::Variable:
        console.variables[quillmark::kKeyVariable] = key;
        break;
    case KeySource::Terminal:
        console.terminal = key;
        break;
    }
    if (source == KeySource::FileWithInputNamed) {
        writeFile(folder / "input", data);
        arguments.emplace_back(folder / "input");
    } else {
        console.input = data;
    }
    const int status = quillmark::runCommandLine(arguments, console);
    const std::string output = console.output();
    if (status == 0)
        return output;
    if (!output.empty() || console.errors.empty())
        return "a result code with output, or without a word on standard error";
    return "#error" + std::to_string(status) + "\r\n";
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

    // The command line, against the run over the key file the window would write.
    const bool decode = (bytes[1] & 0x80u) != 0;
    const auto source = static_cast<KeySource>(bytes[2] & 3u);
    // A terminal gives the line typed, up to its end; a key file and the variable
    // give bytes of which the key is the first line, as in key.ect.
    const std::string given = source == KeySource::Terminal ? key.substr(0, key.find('\n')) : key;
    const std::string windowKey
        = quillmark::keyFileContents(decode ? quillmark::EngineMode::Decode : quillmark::EngineMode::Encode, given);
    const std::string files = quillmark::testing::runInMemory(
        windowKey, data, pieceSize(bytes[0]), pieceSize(bytes[1]), folder / "memory-run.ect");
    const std::string filesModel = quillmark::testing::modelRun(windowKey, data);
    if (files != filesModel)
        differ("the window's key file, in memory", windowKey, data, files, filesModel);
    const std::string command = runCommand(decode, source, given, data);
    if (command != files)
        differ("the command line against the files", windowKey, data, command, files);
    return 0;
}
