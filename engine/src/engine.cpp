#include "quillmark/engine/engine.h"

#include <cerrno>
#include <memory>
#include <span>
#include <string>
#include <system_error>

#include "quillmark/engine/decoder.h"
#include "quillmark/engine/encoder.h"
#include "quillmark/engine/key_file.h"
#include "quillmark/engine/text_reader.h"
#include "quillmark/written_file.h"

namespace quillmark {

namespace {

StreamRunOutcome encodeData(TextModeReader& data, std::int32_t digest, const std::function<std::FILE*()>& openMessage)
{
    const std::span<const char> first = data.next();
    if (first.empty())
        return {ResultCode::NoData};
    OwnedFile message(openMessage());
    if (!message)
        return {ResultCode::ResultNotWritable};
    const bool written = writeProducts(first, data, digest, message.get());
    int error = written ? 0 : errno;
    if (!closeWrittenFile(message.release()) && error == 0)
        error = errno;
    return {std::nullopt, error == 0, error};
}

StreamRunOutcome decodeData(TextModeReader& data, std::int32_t digest, const std::function<std::FILE*()>& openMessage)
{
    const DecodeOutcome outcome = writeCharacters(data, digest, openMessage);
    if (outcome.unwritable)
        return {ResultCode::ResultNotWritable};
    if (!outcome.anyNumber)
        return {ResultCode::NoData};
    return {std::nullopt, outcome.complete, outcome.error};
}

} // namespace

void write_result_code(const std::filesystem::path& folder, ResultCode code)
{
    std::string line(resultCodeText(code));
    line += kLineEnd;
    // Part of a code is neither a code nor a result: where the line does not
    // get there whole, the file is left empty.
    if (!writeTransferFile(folder, kMessageFileName, line))
        static_cast<void>(writeTransferFile(folder, kMessageFileName, {}));
}

StreamRunOutcome runOverStreams(TextModeReader& key, const std::function<TextModeReader*()>& openData,
    const std::function<std::FILE*()>& openMessage)
{
    const std::optional<KeyFileLines> line = readKeyFile(key);
    if (!line)
        return {ResultCode::NoKeyOrMode};
    TextModeReader* const data = openData();
    if (data == nullptr)
        return {ResultCode::DataFileMissing};
    // Both directions take CR LF pairs as they come: to the number reader CR
    // and LF are alike, and encoding joins each pair itself as it goes.
    data->keepCarriageReturns();
    return line->decode ? decodeData(*data, line->digest, openMessage) : encodeData(*data, line->digest, openMessage);
}

std::optional<ResultCode> run_engine(TextModeReader& key, const std::function<TextModeReader*()>& openData,
    const std::function<std::FILE*()>& openMessage)
{
    return runOverStreams(key, openData, openMessage).code;
}

std::optional<ResultCode> run_engine(const std::filesystem::path& folder)
{
    // The streams nest: key.ect stays open for the whole run, data.ect until
    // the result is written; they close in the reverse order of opening, and
    // after a result code is written.
    const OwnedFile keyFile(openFileForReading(folder / kKeyFileName));
    if (!keyFile) {
        write_result_code(folder, ResultCode::KeyFileMissing);
        return ResultCode::KeyFileMissing;
    }
    TextModeReader keyReader(keyFile.get(), kKeyFileChunkSize);
    OwnedFile dataFile;
    std::optional<TextModeReader> data;
    // message.ect is never the file being read: a name that shares its file
    // with another (a link, a second name) is replaced by a file of its own
    // before anything is written. The result is written as the input is read.
    const StreamRunOutcome outcome = runOverStreams(
        keyReader,
        [&]() -> TextModeReader* {
            dataFile.reset(openFileForReading(folder / kDataFileName));
            if (!dataFile)
                return nullptr;
            return &data.emplace(dataFile.get());
        },
        [&] { return openTransferFileForWriting(folder / kMessageFileName); });
    // A result cut short (a full disk) would pass for a whole one: it is
    // replaced by the code, which fits where the result did not.
    const std::optional<ResultCode> code = outcome.resultComplete ? outcome.code : ResultCode::ResultNotWritable;
    if (code)
        write_result_code(folder, *code);
    return code;
}

} // namespace quillmark
