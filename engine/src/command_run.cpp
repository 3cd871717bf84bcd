#include "quillmark/engine/command_run.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <variant>

#include "command_key.h"
#include "quillmark/engine/command_line.h"
#include "quillmark/engine/engine.h"
#include "quillmark/engine/key_check.h"
#include "quillmark/engine/key_file.h"
#include "quillmark/engine/manual.h"
#include "quillmark/engine/quoted_name.h"
#include "quillmark/engine/text_reader.h"
#include "quillmark/file_access.h"
#include "quillmark/transfer_files.h"
#include "quillmark/user_files.h"
#include "run_watch.h"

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

std::string reason(int error)
{
    return error != 0 ? std::strerror(error) : "unknown error";
}

// Writes `text` (lines ending in LF) to standard output; tells and returns a
// failure's status when not all of it got there. Every step is checked: a
// runtime may report a failed last flush nowhere but in the stream's error.
int print(CommandConsole& console, std::string_view text)
{
    std::FILE* out = console.standardOutput();
    errno = 0;
    bool written = out != nullptr && writeAll(out, text) && std::fflush(out) == 0 && !std::ferror(out);
    int error = errno;
    if (out != nullptr && std::fclose(out) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written)
        return 0;
    tellAsOurs(console, "writing standard output failed: " + reason(error));
    return static_cast<int>(ResultCode::ResultNotWritable);
}

// A screen: the synopsis and the options, and where the rest is told.
std::string helpText()
{
    return "Usage:\n" + std::string(synopsisText()) + "\nOptions:\n" + std::string(optionsText())
        + "\nThe key: --key-file FILE, else the variable " + kKeyVariable
        + ", else the terminal.\n"
          "The whole manual: man Quillmark; on Windows, Quillmark.txt beside the program.\n";
}

int usageError(CommandConsole& console, const std::string& problem)
{
    tellAsOurs(console, problem);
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

// Tells why the run failed and returns the code's number, the exit status.
int failure(CommandConsole& console, ResultCode code, const std::string& why)
{
    tellAsOurs(console, why);
    return static_cast<int>(code);
}

// OUTPUT, or standard output, as the run writes it.
class ResultStream {
public:
    ResultStream(const CommandLine& command, CommandConsole& console) : m_command(command), m_console(console) {}
    ~ResultStream()
    {
        discard();
        m_console.removeOnSignal({});
    }
    ResultStream(const ResultStream&) = delete;
    ResultStream& operator=(const ResultStream&) = delete;

    // The stream the run writes and closes; nullptr when there is none.
    std::FILE* open(std::FILE* input, std::FILE* key, EngineMode mode)
    {
        std::FILE* file = nullptr;
        if (m_command.output) {
            // A decoded text is no less a secret than the key.
            const auto access
                = mode == EngineMode::Decode ? UserOutput::Access::OwnerOnly : UserOutput::Access::Default;
            m_file.emplace(*m_command.output, input, key, access,
                [this](const std::filesystem::path& temporary) { m_console.removeOnSignal(temporary); });
            m_isInput = m_file->isInput();
            m_isKey = m_file->isKey();
            file = m_file->release();
        } else {
            file = m_console.standardOutput();
            if (file != nullptr && input != nullptr && sameRegularFile(input, file))
                m_isInput = true;
            else if (file != nullptr && key != nullptr && sameFile(key, file))
                m_isKey = true;
            if (m_isInput || m_isKey) {
                std::fclose(file);
                file = nullptr;
            }
        }
        m_error = errno;
        // The engine writes in large blocks of its own: unbuffered, each
        // block's write fails or succeeds in the call that makes it, which
        // leaves its own errno, and the final close has nothing to flush.
        if (file != nullptr && std::setvbuf(file, nullptr, _IONBF, 0) != 0) {
            m_error = errno;
            std::fclose(file);
            file = nullptr;
        }
        return file;
    }

    bool isInput() const { return m_isInput; }
    bool isKey() const { return m_isKey; }
    int openError() const { return m_error; }

    // After a run whose result is complete: OUTPUT takes it. Whether it did.
    bool commit() { return !m_file || m_file->commit(); }
    void discard()
    {
        if (m_file)
            m_file->discard();
    }

private:
    const CommandLine& m_command;
    CommandConsole& m_console;
    std::optional<UserOutput> m_file;
    bool m_isInput = false;
    bool m_isKey = false;
    int m_error = 0;
};

// One encode or decode, in the order of the window's job: the key first, then
// INPUT, and OUTPUT only once there is a result for it.
int encodeOrDecode(const CommandLine& command, CommandConsole& console)
{
    OwnedFile input;
    const auto standardInput = [&]() -> std::FILE* {
        if (!input && !command.input)
            input.reset(console.standardInput());
        return input.get();
    };
    std::variant<FoundKey, KeyFailure> found = findKey(command, console, standardInput);
    if (const auto* failed = std::get_if<KeyFailure>(&found))
        return failure(console, failed->code, failed->why);
    const FoundKey& key = std::get<FoundKey>(found);
    const EngineMode mode = command.action == CommandLine::Action::Decode ? EngineMode::Decode : EngineMode::Encode;
    // The key file the window would write for this key, read by the engine's
    // own reading: the key line, and so its digest, are the window's.
    const std::string keyFile = keyFileContents(mode, key.bytes);
    TextModeReader keyReader(keyFile, kKeyFileChunkSize);
    RunWatch watch(mode, keyFileDigest(keyFile).value_or(0));

    const std::string inputName = command.input ? quotedName(*command.input) : "standard input";
    const std::string outputName = command.output ? quotedName(*command.output) : "standard output";
    std::optional<TextModeReader> data;
    int inputError = 0;
    const auto openInput = [&]() -> TextModeReader* {
        if (command.input)
            input.reset(openUserFileForReading(*command.input));
        else
            standardInput();
        if (!input) {
            inputError = errno;
            return nullptr;
        }
        data.emplace(input.get(), kInputChunkSize);
        data->watch([&watch](std::span<const char> piece) { watch(piece); });
        return &*data;
    };
    ResultStream result(command, console);
    // A read that fails leaves its reason here; a write's comes in the outcome.
    errno = 0;
    const StreamRunOutcome outcome
        = runOverStreams(keyReader, openInput, [&] { return result.open(input.get(), key.file.get(), mode); });
    const int error = errno;
    const bool readFailed = input && std::ferror(input.get());
    if (readFailed || outcome.code || !outcome.resultComplete)
        result.discard();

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
            if (result.isInput())
                return failure(console, ResultCode::ResultNotWritable,
                    "OUTPUT " + outputName + " is the file being read: the result would overwrite the text");
            if (result.isKey())
                return failure(console, ResultCode::ResultNotWritable,
                    "OUTPUT " + outputName + " is the key file: the result would overwrite the key");
            return failure(console, ResultCode::ResultNotWritable,
                "cannot write " + outputName + ": " + reason(result.openError()));
        case ResultCode::KeyFileMissing:
            break; // the streams' run has no key file to miss
        }
    }
    if (!outcome.resultComplete)
        return failure(console, ResultCode::ResultNotWritable,
            "writing " + outputName + " failed: " + reason(outcome.writeError)
                + (command.output ? " (" + outputName + " was left as it was)" : std::string()));
    if (!result.commit())
        return failure(console, ResultCode::ResultNotWritable,
            "putting the result in place of " + outputName + " failed: " + reason(errno));
    for (const std::string& warning : watch.warnings(*data, inputName))
        tellAsOurs(console, warning);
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
        return print(console, helpText());
    case CommandLine::Action::Version:
        return print(console, "Quillmark " QUILLMARK_VERSION "\n");
    case CommandLine::Action::Encode:
    case CommandLine::Action::Decode:
        return encodeOrDecode(command, console);
    case CommandLine::Action::TransferFiles:
        break;
    }
    return usageError(console, "no command: encode, decode, --help or --version");
}

} // namespace quillmark
