#include "quillmark/engine/command_run.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <variant>

#include "quillmark/engine/command_line.h"
#include "quillmark/engine/engine.h"
#include "quillmark/engine/key_file.h"
#include "quillmark/engine/manual.h"
#include "quillmark/engine/text_reader.h"
#include "quillmark/file_access.h"
#include "quillmark/transfer_files.h"
#include "quillmark/user_files.h"

#ifndef QUILLMARK_VERSION
#error "the build states the version"
#endif

namespace quillmark {

namespace {

// The pieces INPUT is read in: the engine's own size; the fuzz build's is
// small, so that a run maps no block afresh.
#ifdef QUILLMARK_INPUT_CHUNK_BYTES
constexpr std::size_t kInputChunkSize = QUILLMARK_INPUT_CHUNK_BYTES;
#else
constexpr std::size_t kInputChunkSize = TextModeReader::kDefaultChunkSize;
#endif

constexpr std::string_view kPrefix = "Quillmark: ";
constexpr std::string_view kPrompt = "Key: ";

std::string reason(int error)
{
    return error != 0 ? std::strerror(error) : "unknown error";
}

// Writes `text` (lines ending in LF) to standard output; whether all of it got there.
bool print(CommandConsole& console, std::string_view text)
{
    const OwnedFile out(console.standardOutput());
    return out && writeAll(out.get(), text) && std::fflush(out.get()) == 0;
}

int usageError(CommandConsole& console, const std::string& problem)
{
    console.tell(std::string(kPrefix) + problem);
    console.tell("Usage:");
    std::string_view synopsis = synopsisText();
    while (!synopsis.empty()) {
        const std::size_t end = synopsis.find('\n');
        console.tell(synopsis.substr(0, end));
        synopsis.remove_prefix(end == std::string_view::npos ? synopsis.size() : end + 1);
    }
    console.tell("Try 'Quillmark --help' for more.");
    return kUsageExitStatus;
}

// Tells why the run failed and returns the code's number: the line saying
// what went wrong, then the code's line with its help, as the window's Error
// Help words it.
int failure(CommandConsole& console, ResultCode code, const std::string& why)
{
    console.tell(std::string(kPrefix) + why);
    std::string line = std::string(kPrefix) + std::string(resultCodeText(code));
    if (const std::string_view help = resultCodeHelp(code); !help.empty())
        line += " - " + std::string(help);
    console.tell(line);
    return static_cast<int>(code);
}

// The key source's bytes, of which the key is the first line: where they came
// from, for a message, or the failure that leaves no key.
struct KeySource {
    std::string bytes;
    std::string from;
};
struct KeyFailure {
    ResultCode code;
    std::string why;
};

// Reads up to the first LF, which ends the key line however the line ends:
// key.ect's text-mode reading joins a CR LF pair into that LF.
std::variant<KeySource, KeyFailure> readKeyFileLine(const std::filesystem::path& path, CommandConsole& console)
{
    const std::string name = displayName(path);
    const OwnedFile file(openUserFileForReading(path));
    if (!file)
        return KeyFailure{ResultCode::KeyFileMissing, "cannot read the key file " + name + ": " + reason(errno)};
    if (readableByOthers(file.get()))
        console.tell(std::string(kPrefix) + "warning: other users can read the key file " + name);
    KeySource source{{}, "the key file " + name};
    for (int c = std::fgetc(file.get()); c != EOF; c = std::fgetc(file.get())) {
        source.bytes += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    if (std::ferror(file.get()))
        return KeyFailure{ResultCode::KeyFileMissing, "cannot read the key file " + name + ": " + reason(errno)};
    return source;
}

std::variant<KeySource, KeyFailure> findKey(const CommandLine& command, CommandConsole& console)
{
    if (command.keyFile)
        return readKeyFileLine(*command.keyFile, console);
    if (std::optional<std::string> value = console.variable(kKeyVariable))
        return KeySource{std::move(*value), std::string("the variable ") + kKeyVariable};
    if (std::optional<std::string> typed = console.askForKey(kPrompt))
        return KeySource{std::move(*typed), "the terminal"};
    return KeyFailure{ResultCode::KeyFileMissing,
        std::string("no key: name a key file with --key-file FILE, or set the variable ") + kKeyVariable
            + " (there is no terminal to ask on)"};
}

// One encode or decode, in the order of the window's job: the key first, then
// INPUT, and OUTPUT only once there is a result for it.
int encodeOrDecode(const CommandLine& command, CommandConsole& console)
{
    std::variant<KeySource, KeyFailure> found = findKey(command, console);
    if (const auto* failed = std::get_if<KeyFailure>(&found))
        return failure(console, failed->code, failed->why);
    const KeySource& key = std::get<KeySource>(found);
    const EngineMode mode = command.action == CommandLine::Action::Decode ? EngineMode::Decode : EngineMode::Encode;
    // The key file the window would write for this key, read by the engine's
    // own reading: the key line, and so its digest, are the window's.
    TextModeReader keyReader(keyFileContents(mode, key.bytes), kKeyFileChunkSize);

    const std::string inputName = command.input ? displayName(*command.input) : "standard input";
    const std::string outputName = command.output ? displayName(*command.output) : "standard output";
    OwnedFile input;
    std::optional<TextModeReader> data;
    int inputError = 0;
    int outputError = 0;
    bool outputIsInput = false;
    const auto openInput = [&]() -> TextModeReader* {
        input.reset(command.input ? openUserFileForReading(*command.input) : console.standardInput());
        if (!input) {
            inputError = errno;
            return nullptr;
        }
        return &data.emplace(input.get(), kInputChunkSize);
    };
    // The run closes the stream it is given.
    const auto openOutput = [&]() -> std::FILE* {
        if (command.output) {
            std::FILE* output = openUserFileForWriting(*command.output, input.get(), outputIsInput);
            outputError = errno;
            return output;
        }
        std::FILE* output = console.standardOutput();
        if (output != nullptr && sameRegularFile(input.get(), output)) {
            std::fclose(output);
            outputIsInput = true;
            return nullptr;
        }
        outputError = errno;
        return output;
    };
    // What failed last in the run, a read or a write, left its reason here.
    errno = 0;
    const StreamRunOutcome outcome = runOverStreams(keyReader, openInput, openOutput);
    const int error = errno;
    const bool readFailed = input && std::ferror(input.get());

    // A read that failed ended INPUT early, which the run took for its end:
    // told first, whatever came of the text read before it.
    if (readFailed)
        return failure(console, ResultCode::DataFileMissing, "reading " + inputName + " failed: " + reason(error));
    if (outcome.code) {
        switch (*outcome.code) {
        case ResultCode::NoKeyOrMode:
            return failure(console, ResultCode::NoKeyOrMode, "the key from " + key.from + " is empty");
        case ResultCode::DataFileMissing:
            return failure(
                console, ResultCode::DataFileMissing, "cannot read " + inputName + ": " + reason(inputError));
        case ResultCode::NoData:
            return failure(console, ResultCode::NoData,
                mode == EngineMode::Encode ? inputName + " holds no text (it is empty, or begins with byte 26)"
                                           : inputName + " holds no number to decode");
        case ResultCode::ResultNotWritable:
            return failure(console, ResultCode::ResultNotWritable,
                outputIsInput ? outputName + " is the file being read: the result would overwrite the text"
                              : "cannot write " + outputName + ": " + reason(outputError));
        case ResultCode::KeyFileMissing:
            break; // the streams' run has no key file to miss
        }
    }
    if (!outcome.resultComplete)
        return failure(console, ResultCode::ResultNotWritable, "writing " + outputName + " failed: " + reason(error));
    return 0;
}

} // namespace

int runCommandLine(std::span<const std::filesystem::path> arguments, CommandConsole& console)
{
    std::variant<CommandLine, UsageError> parsed = parseCommandLine(arguments);
    if (const auto* error = std::get_if<UsageError>(&parsed))
        return usageError(console, error->problem);
    const CommandLine& command = std::get<CommandLine>(parsed);
    switch (command.action) {
    case CommandLine::Action::Help:
        return print(console, manualText()) ? 0 : static_cast<int>(ResultCode::ResultNotWritable);
    case CommandLine::Action::Version:
        return print(console, "Quillmark " QUILLMARK_VERSION "\n") ? 0
                                                                   : static_cast<int>(ResultCode::ResultNotWritable);
    case CommandLine::Action::Encode:
    case CommandLine::Action::Decode:
        return encodeOrDecode(command, console);
    case CommandLine::Action::TransferFiles:
        break;
    }
    return usageError(console, "no command: encode, decode, --help or --version");
}

} // namespace quillmark
