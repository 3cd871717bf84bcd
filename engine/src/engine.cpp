#include "quillmark/engine/engine.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "quillmark/engine/cipher.h"
#include "quillmark/engine/number_format.h"
#include "quillmark/engine/number_scanner.h"
#include "quillmark/engine/text_reader.h"

namespace quillmark {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool isSpace(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Output to message.ect through one large buffer. A failed write is not
// noticed by the run (the file keeps what reached it), so after one the
// remaining output is dropped rather than retried.
class OutputBuffer {
public:
    static constexpr std::size_t kCapacity = std::size_t{1} << 20;
    static constexpr std::size_t kSlack = 16; // room for one whole item past the capacity

    explicit OutputBuffer(std::FILE* file) : m_file(file), m_buffer(kCapacity + kSlack) {}
    ~OutputBuffer() { flush(); }
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    // Callers write at most kSlack bytes past cursor() before advance().
    char* cursor() { return m_buffer.data() + m_used; }
    void advance(std::size_t count)
    {
        m_used += count;
        if (m_used >= kCapacity)
            flush();
    }
    void flush()
    {
        if (m_used > 0 && !m_failed)
            m_failed = std::fwrite(m_buffer.data(), 1, m_used, m_file) != m_used;
        m_used = 0;
    }

private:
    std::FILE* m_file;
    std::vector<char> m_buffer;
    std::size_t m_used = 0;
    bool m_failed = false;
};

// Every byte's product, already written out with its trailing blank: a text
// holds only 256 distinct codes, so encoding is one copy per character.
struct ProductTable {
    struct Entry {
        std::array<char, OutputBuffer::kSlack> text{};
        std::size_t length = 0;
    };
    explicit ProductTable(std::int32_t digest)
    {
        for (std::size_t byte = 0; byte < entries.size(); ++byte) {
            Entry& entry = entries[byte];
            entry.length = formatProduct(encodeCharacter(static_cast<unsigned char>(byte), digest), entry.text.data());
            entry.text[entry.length++] = ' ';
        }
    }
    std::array<Entry, 256> entries;
};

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
    while (isSpace(c))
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

    for (c = cursor.get(); c != TextCursor::kEnd && c != '\n'; c = cursor.get()) {
    }
    if (c == TextCursor::kEnd)
        return {};
    DigestAccumulator key;
    for (c = cursor.get(); c != TextCursor::kEnd && c != '\n'; c = cursor.get())
        key.add(static_cast<unsigned char>(c));
    if (key.length() == 0)
        return {};
    return {true, key.digest()};
}

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

std::optional<ResultCode> fail(const std::filesystem::path& folder, ResultCode code)
{
    write_result_code(folder, code);
    return code;
}

std::optional<ResultCode> encodeData(const std::filesystem::path& folder, TextModeReader& data, std::int32_t digest)
{
    std::span<const char> piece = data.next();
    if (piece.empty())
        return fail(folder, ResultCode::NoData);
    const File message(openTransferFileForWriting(folder / kMessageFileName));
    if (!message)
        return fail(folder, ResultCode::ResultNotWritable);

    const ProductTable table(digest);
    OutputBuffer output(message.get());
    for (; !piece.empty(); piece = data.next()) {
        for (const char c : piece) {
            const ProductTable::Entry& entry = table.entries[static_cast<unsigned char>(c)];
            std::memcpy(output.cursor(), entry.text.data(), entry.text.size());
            output.advance(entry.length);
        }
    }
    output.flush();
    return std::nullopt;
}

// Decoded characters go first into a small array, one byte each, so that
// where the next one goes never waits for the division that produced the
// last; line feeds become CR LF when the array is passed on.
class DecodedWriter {
public:
    explicit DecodedWriter(std::FILE* file) : m_output(file) {}
    ~DecodedWriter() { drain(); }
    DecodedWriter(const DecodedWriter&) = delete;
    DecodedWriter& operator=(const DecodedWriter&) = delete;

    void put(unsigned char character)
    {
        m_staged[m_count++] = character;
        if (m_count == m_staged.size())
            drain();
    }

private:
    void drain()
    {
        const unsigned char* from = m_staged.data();
        const unsigned char* const end = from + m_count;
        while (from < end) {
            const auto* lineFeed = static_cast<const unsigned char*>(std::memchr(from, '\n', static_cast<std::size_t>(end - from)));
            const unsigned char* const stop = lineFeed ? lineFeed : end;
            while (from < stop) {
                const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(stop - from), OutputBuffer::kSlack);
                std::memcpy(m_output.cursor(), from, count);
                m_output.advance(count);
                from += count;
            }
            if (lineFeed) {
                std::memcpy(m_output.cursor(), "\r\n", 2);
                m_output.advance(2);
                ++from;
            }
        }
        m_count = 0;
    }

    OutputBuffer m_output;
    std::array<unsigned char, 4096> m_staged{};
    std::size_t m_count = 0;
};

std::optional<ResultCode> decodeData(const std::filesystem::path& folder, TextModeReader& data, std::int32_t digest)
{
    const DigestDivider divider(digest);
    NumberScanner scanner;
    File message;
    std::optional<DecodedWriter> output;
    bool unwritable = false;

    const auto sink = [&](auto value) {
        if (!output) [[unlikely]] {
            if (unwritable)
                return;
            message.reset(openTransferFileForWriting(folder / kMessageFileName));
            if (!message) {
                unwritable = true;
                return;
            }
            output.emplace(message.get());
        }
        output->put(decodeValue(value, divider));
    };

    for (std::span<const char> piece = data.next(); !piece.empty() && !unwritable; piece = data.next()) {
        if (!scanner.feed(piece, sink))
            break;
    }
    if (!unwritable)
        scanner.finish(sink);

    if (unwritable)
        return fail(folder, ResultCode::ResultNotWritable);
    if (!output)
        return fail(folder, ResultCode::NoData);
    output.reset(); // flushes before message.ect closes
    return std::nullopt;
}

} // namespace

void write_result_code(const std::filesystem::path& folder, ResultCode code)
{
    std::string line(resultCodeText(code));
    line += kLineEnd;
    (void)writeTransferFile(folder, kMessageFileName, line);
}

std::optional<ResultCode> run_engine(const std::filesystem::path& folder)
{
    // The streams nest: key.ect stays open for the whole run, data.ect until
    // the result is written; they close in the reverse order of opening.
    const File keyFile(openFileForReading(folder / kKeyFileName));
    if (!keyFile)
        return fail(folder, ResultCode::KeyFileMissing);
    TextModeReader keyReader(keyFile.get(), 4096);
    EngineMode mode = EngineMode::Encode;
    const KeyLine key = readKeyFile(keyReader, mode);
    if (!key.valid)
        return fail(folder, ResultCode::NoKeyOrMode);

    const File dataFile(openFileForReading(folder / kDataFileName));
    if (!dataFile)
        return fail(folder, ResultCode::DataFileMissing);
    TextModeReader data(dataFile.get());
    // The result is written as the input is read. Should message.ect be the
    // very file being read, the input is read to its end first, as it must be
    // before the result truncates it.
    if (sameFile(folder / kDataFileName, folder / kMessageFileName))
        data.readAhead();

    return mode == EngineMode::Encode ? encodeData(folder, data, key.digest)
                                      : decodeData(folder, data, key.digest);
}

} // namespace quillmark
