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

std::optional<ResultCode> fail(const std::filesystem::path& folder, ResultCode code)
{
    write_result_code(folder, code);
    return code;
}

std::optional<ResultCode> encodeData(const std::filesystem::path& folder, TextModeReader& data, std::int32_t digest)
{
    const std::span<const char> first = data.next();
    if (first.empty())
        return fail(folder, ResultCode::NoData);
    const OwnedFile message(openTransferFileForWriting(folder / kMessageFileName));
    if (!message)
        return fail(folder, ResultCode::ResultNotWritable);
    writeProducts(first, data, digest, message.get());
    return std::nullopt;
}

std::optional<ResultCode> decodeData(const std::filesystem::path& folder, TextModeReader& data, std::int32_t digest)
{
    const DecodeOutcome outcome
        = writeCharacters(data, digest, [&] { return openTransferFileForWriting(folder / kMessageFileName); });
    if (outcome.unwritable)
        return fail(folder, ResultCode::ResultNotWritable);
    if (!outcome.anyNumber)
        return fail(folder, ResultCode::NoData);
    return std::nullopt;
}

} // namespace

void write_result_code(const std::filesystem::path& folder, ResultCode code)
{
    std::string line(resultCodeText(code));
    line += kLineEnd;
    static_cast<void>(writeTransferFile(folder, kMessageFileName, line));
}

std::optional<ResultCode> run_engine(const std::filesystem::path& folder)
{
    // The streams nest: key.ect stays open for the whole run, data.ect until
    // the result is written; they close in the reverse order of opening.
    const OwnedFile keyFile(openFileForReading(folder / kKeyFileName));
    if (!keyFile)
        return fail(folder, ResultCode::KeyFileMissing);
    TextModeReader keyReader(keyFile.get(), 4096);
    EngineMode mode = EngineMode::Encode;
    const KeyLine key = readKeyFile(keyReader, mode);
    if (!key.valid)
        return fail(folder, ResultCode::NoKeyOrMode);

    const OwnedFile dataFile(openFileForReading(folder / kDataFileName));
    if (!dataFile)
        return fail(folder, ResultCode::DataFileMissing);
    TextModeReader data(dataFile.get());
    // Both directions take CR LF pairs as they come: to the number reader CR
    // and LF are alike, and encoding joins each pair itself as it goes.
    data.keepCarriageReturns();
    // The result is written as the input is read. message.ect is never the
    // file being read: a name that shares its file with another (a link, a
    // second name) is replaced by a file of its own before anything is written.

    return mode == EngineMode::Encode ? encodeData(folder, data, key.digest) : decodeData(folder, data, key.digest);
}

} // namespace quillmark
