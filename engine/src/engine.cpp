#include "quillmark/engine/engine.h"

#include <memory>
#include <span>
#include <string>
#include <system_error>

#include "quillmark/engine/cipher.h"
#include "quillmark/engine/decoder.h"
#include "quillmark/engine/encoder.h"
#include "quillmark/engine/short_tokens.h"
#include "quillmark/engine/text_reader.h"

namespace quillmark {

namespace {

struct KeyLine {
    bool valid = false;
    std::int32_t digest = 0;
};

// Reads the mode as a formatted boolean, discards the rest of its line and
// digests the next line as the key. Invalid when the mode is not 0 or 1 or the
// key is missing or empty.
KeyLine readKeyFile(TextModeReader& reader, EngineMode& mode)
{
    TextCursor cursor(reader);
    int c = cursor.get();
    while (isWhiteSpace(c))
        c = cursor.get();
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = cursor.get();
    }
    if (c < '0' || c > '9')
        return {};
    // Leading zeros are allowed; anything above 1 is invalid however long.
    bool aboveOne = false;
    unsigned value = 0;
    for (;;) {
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > 1) {
            aboveOne = true;
            value = 2;
        }
        const int following = cursor.peek();
        if (following < '0' || following > '9')
            break;
        c = cursor.get();
    }
    if (aboveOne || (negative && value != 0))
        return {};
    mode = value == 1 ? EngineMode::Decode : EngineMode::Encode;

    for (c = cursor.get(); c != TextCursor::kEnd && c != '\n'; c = cursor.get()) {}
    if (c == TextCursor::kEnd)
        return {};
    DigestAccumulator key;
    for (c = cursor.get(); c != TextCursor::kEnd && c != '\n'; c = cursor.get())
        key.add(static_cast<unsigned char>(c));
    if (key.length() == 0)
        return {};
    return {true, key.digest()};
}

std::optional<ResultCode> encodeData(
    TextModeReader& data, std::int32_t digest, const std::function<std::FILE*()>& openMessage)
{
    const std::span<const char> first = data.next();
    if (first.empty())
        return ResultCode::NoData;
    const OwnedFile message(openMessage());
    if (!message)
        return ResultCode::ResultNotWritable;
    writeProducts(first, data, digest, message.get());
    return std::nullopt;
}

std::optional<ResultCode> decodeData(
    TextModeReader& data, std::int32_t digest, const std::function<std::FILE*()>& openMessage)
{
    const DecodeOutcome outcome = writeCharacters(data, digest, openMessage);
    if (outcome.unwritable)
        return ResultCode::ResultNotWritable;
    if (!outcome.anyNumber)
        return ResultCode::NoData;
    return std::nullopt;
}

} // namespace

void write_result_code(const std::filesystem::path& folder, ResultCode code)
{
    std::string line(resultCodeText(code));
    line += kLineEnd;
    static_cast<void>(writeTransferFile(folder, kMessageFileName, line));
}

std::optional<ResultCode> run_engine(TextModeReader& key, const std::function<TextModeReader*()>& openData,
    const std::function<std::FILE*()>& openMessage)
{
    EngineMode mode = EngineMode::Encode;
    const KeyLine line = readKeyFile(key, mode);
    if (!line.valid)
        return ResultCode::NoKeyOrMode;
    TextModeReader* const data = openData();
    if (data == nullptr)
        return ResultCode::DataFileMissing;
    // Both directions take CR LF pairs as they come: to the number reader CR
    // and LF are alike, and encoding joins each pair itself as it goes.
    data->keepCarriageReturns();
    return mode == EngineMode::Encode ? encodeData(*data, line.digest, openMessage)
                                      : decodeData(*data, line.digest, openMessage);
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
    TextModeReader keyReader(keyFile.get(), 4096);
    OwnedFile dataFile;
    std::optional<TextModeReader> data;
    // message.ect is never the file being read: a name that shares its file
    // with another (a link, a second name) is replaced by a file of its own
    // before anything is written. The result is written as the input is read.
    const auto code = run_engine(
        keyReader,
        [&]() -> TextModeReader* {
            dataFile.reset(openFileForReading(folder / kDataFileName));
            if (!dataFile)
                return nullptr;
            return &data.emplace(dataFile.get());
        },
        [&] { return openTransferFileForWriting(folder / kMessageFileName); });
    if (code)
        write_result_code(folder, *code);
    return code;
}

} // namespace quillmark
