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
    // Room for `count` bytes at the returned cursor; advance() afterwards.
    char* reserve(std::size_t count)
    {
        if (m_used + count > m_buffer.size())
            flush();
        return cursor();
    }
    void write(const void* bytes, std::size_t count)
    {
        const auto* from = static_cast<const char*>(bytes);
        while (count > 0) {
            const std::size_t room = std::min(count, kCapacity + kSlack - m_used);
            std::memcpy(cursor(), from, room);
            advance(room);
            from += room;
            count -= room;
        }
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
    // The text with its blank, and in the last byte its length: one 16-byte
    // copy moves both, and the length byte is overwritten by what follows.
    using Entry = std::array<char, 16>;
    static_assert(kMaxProductLength + 1 < sizeof(Entry));

    explicit ProductTable(std::int32_t digest)
    {
        for (std::size_t byte = 0; byte < entries.size(); ++byte) {
            Entry& entry = entries[byte];
            std::size_t length = formatProduct(encodeCharacter(static_cast<unsigned char>(byte), digest), entry.data());
            entry[length++] = ' ';
            entry.back() = static_cast<char>(length);
        }
    }
    std::array<Entry, 256> entries{};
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
    std::span<const char> piece = data.next();
    if (piece.empty())
        return fail(folder, ResultCode::NoData);
    const File message(openTransferFileForWriting(folder / kMessageFileName));
    if (!message)
        return fail(folder, ResultCode::ResultNotWritable);

    const ProductTable table(digest);
    OutputBuffer output(message.get());
    const auto encode = [&](unsigned char c, char*& out) {
        const ProductTable::Entry& entry = table.entries[c];
        std::memcpy(out, entry.data(), entry.size());
        out += static_cast<unsigned char>(entry.back());
    };
    // The reader leaves CR LF pairs alone (see below): a CR that a LF follows
    // is dropped here, in the same pass, and one at the end of a piece waits
    // for the next piece. Blocks of characters whose longest output fits the
    // buffer's room keep the output position in a register.
    constexpr std::size_t kBlock = OutputBuffer::kCapacity / sizeof(ProductTable::Entry) / 4;
    bool pendingCr = false;
    for (; !piece.empty(); piece = data.next()) {
        const char* const text = piece.data();
        const std::size_t size = piece.size();
        if (pendingCr) {
            pendingCr = false;
            if (text[0] != '\n') {
                char* out = output.reserve(sizeof(ProductTable::Entry));
                char* const start = out;
                encode('\r', out);
                output.advance(static_cast<std::size_t>(out - start));
            }
        }
        for (std::size_t at = 0; at < size; at += kBlock) {
            const std::size_t stop = std::min(size, at + kBlock);
            char* out = output.reserve((stop - at) * sizeof(ProductTable::Entry));
            char* const start = out;
            for (std::size_t i = at; i < stop; ++i) {
                const auto c = static_cast<unsigned char>(text[i]);
                if (c == '\r') [[unlikely]] {
                    if (i + 1 == size) {
                        pendingCr = true;
                        continue;
                    }
                    if (text[i + 1] == '\n')
                        continue;
                }
                encode(c, out);
            }
            output.advance(static_cast<std::size_t>(out - start));
        }
    }
    if (pendingCr) { // the text ended right after a CR
        char* out = output.reserve(sizeof(ProductTable::Entry));
        char* const start = out;
        encode('\r', out);
        output.advance(static_cast<std::size_t>(out - start));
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

    // reserve() may fill the array to the last place, so the room is looked
    // at before writing, not after.
    void put(unsigned char character)
    {
        if (m_count == kStaged) [[unlikely]]
            drain();
        m_staged[m_count++] = character;
    }

    // Wider than a byte on purpose: stores of bytes may alias anything, so
    // the compiler would have to keep m_count in memory across them.
    using Staged = std::uint16_t;

    // Room for `count` (at most kStaged) characters; commit() those written.
    Staged* reserve(std::size_t count)
    {
        if (m_count + count > kStaged)
            drain();
        return m_staged.data() + m_count;
    }
    void commit(std::size_t count) { m_count += count; }

private:
    void drain()
    {
        // Locals, so that the byte stores below cannot make the compiler
        // read the count again on every character.
        const std::size_t count = m_count;
        const Staged* const staged = m_staged.data();
        char* out = m_output.reserve(2 * kStaged);
        char* const start = out;
        for (std::size_t at = 0; at < count; ++at) {
            // A line feed becomes CR LF; anything else is itself, and the LF
            // written after it is overwritten by what follows. Arithmetic,
            // not a branch: line feeds come at no predictable rhythm.
            const auto lineFeed = static_cast<unsigned>(staged[at] == '\n');
            out[0] = static_cast<char>(staged[at] + lineFeed * unsigned{'\r' - '\n'});
            out[1] = '\n';
            out += 1 + lineFeed;
        }
        m_output.advance(static_cast<std::size_t>(out - start));
        m_count = 0;
    }

    static constexpr std::size_t kStaged = 4096;
    OutputBuffer m_output;
    std::array<Staged, kStaged> m_staged{};
    std::size_t m_count = 0;
};

// Turns the numbers read into characters. message.ect is created when the
// first number arrives.
class Decoder {
public:
    Decoder(const std::filesystem::path& folder, std::int32_t digest) : m_folder(folder), m_divider(digest) {}

    void operator()(double value) { put(decodeValue(value, m_divider)); }
    void operator()(std::int64_t whole) { put(decodeValue(whole, m_divider)); }

    // The character of a whole number, which the number reader remembers.
    unsigned char translate(std::int64_t whole) const { return decodeValue(whole, m_divider); }
    void emit(std::span<const unsigned char> characters)
    {
        if (m_writer == nullptr && !open())
            return;
        DecodedWriter::Staged* out = m_writer->reserve(characters.size());
        for (std::size_t i = 0; i < characters.size(); ++i)
            out[i] = characters[i];
        m_writer->commit(characters.size());
    }

    bool anyNumber() const { return m_output.has_value() || m_unwritable; }
    bool unwritable() const { return m_unwritable; }
    void close()
    {
        m_writer = nullptr;
        m_output.reset(); // flushes before message.ect closes
        m_message.reset();
    }

private:
    void put(unsigned char character)
    {
        if (m_writer == nullptr) [[unlikely]] {
            if (!open())
                return;
        }
        m_writer->put(character);
    }

    // Creates message.ect for the first character; kept out of line so that
    // put() stays small enough to inline into the reading loop.
    [[gnu::noinline]] bool open()
    {
        if (m_unwritable)
            return false;
        m_message.reset(openTransferFileForWriting(m_folder / kMessageFileName));
        if (!m_message) {
            m_unwritable = true;
            return false;
        }
        m_writer = &m_output.emplace(m_message.get());
        return true;
    }

    const std::filesystem::path& m_folder;
    DigestDivider m_divider;
    File m_message;
    std::optional<DecodedWriter> m_output;
    DecodedWriter* m_writer = nullptr;
    bool m_unwritable = false;
};

std::optional<ResultCode> decodeData(const std::filesystem::path& folder, TextModeReader& data, std::int32_t digest)
{
    Decoder decoder(folder, digest);
    NumberScanner scanner;
    for (std::span<const char> piece = data.next(); !piece.empty() && !decoder.unwritable(); piece = data.next()) {
        if (!scanner.feed(piece, decoder))
            break;
    }
    if (!decoder.unwritable())
        scanner.finish(decoder);

    if (decoder.unwritable())
        return fail(folder, ResultCode::ResultNotWritable);
    if (!decoder.anyNumber())
        return fail(folder, ResultCode::NoData);
    decoder.close();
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
    // Both directions take CR LF pairs as they come: to the number reader CR
    // and LF are alike, and encoding joins each pair itself as it goes.
    data.keepCarriageReturns();
    // The result is written as the input is read. message.ect is never the
    // file being read: a name that shares its file with another (a link, a
    // second name) is replaced by a file of its own before anything is written.

    return mode == EngineMode::Encode ? encodeData(folder, data, key.digest) : decodeData(folder, data, key.digest);
}

} // namespace quillmark
