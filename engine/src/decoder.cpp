#include "quillmark/engine/decoder.h"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "output_buffer.h"
#include "quillmark/engine/cipher.h"
#include "quillmark/engine/number_scanner.h"

namespace quillmark {

namespace {

// Decoded characters go first into a small array, one each, so that where the
// next one goes never waits for the division that produced the last; line
// feeds become CR LF when the array is passed on.
class DecodedWriter {
public:
    explicit DecodedWriter(std::FILE* file) : m_output(file) {}
    ~DecodedWriter() { drain(); }
    DecodedWriter(const DecodedWriter&) = delete;
    DecodedWriter& operator=(const DecodedWriter&) = delete;

    void put(unsigned char character)
    {
        if (m_count == kStaged) [[unlikely]]
            drain();
        m_staged[m_count++] = character;
    }

private:
    // Wider than a byte on purpose: stores of bytes may alias anything, so
    // the compiler would have to keep m_count in memory across them.
    using Staged = std::uint16_t;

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

// The character each short token gave, by the token. Encoded text repeats a
// few dozen tokens, one per distinct character, so most tokens are found
// here instead of being read and divided again.
class TokenMemory {
public:
    struct Slot {
        ShortToken token; // no token while empty
        unsigned char character = 0;
    };

    TokenMemory() : m_slots(std::size_t{1} << kBits) {}

    Slot& slotFor(ShortToken token)
    {
        // Tokens differ mostly in the low bits of their bytes: folding the
        // halves before the multiplicative hash keeps them apart.
        const std::uint64_t folded = token.word ^ (token.word >> 28);
        return m_slots[static_cast<std::size_t>((folded * 0x9E3779B97F4A7C15u) >> (64 - kBits))];
    }

private:
    static constexpr unsigned kBits = 10;
    std::vector<Slot> m_slots;
};

// Turns the numbers read into characters. message.ect is created when the
// first number arrives.
class Decoder {
public:
    Decoder(std::int32_t digest, const std::function<std::FILE*()>& openMessage)
        : m_divider(digest), m_openMessage(openMessage)
    {
    }

    void operator()(double value) { put(decodeValue(value, m_divider)); }
    void operator()(std::int64_t whole) { put(decodeValue(whole, m_divider)); }

    bool takeToken(ShortToken token)
    {
        TokenMemory::Slot& slot = m_memory.slotFor(token);
        if (slot.token != token) [[unlikely]] {
            const std::optional<std::int64_t> whole = plainWholeNumber(token);
            if (!whole)
                return false;
            slot = {token, decodeValue(*whole, m_divider)};
        }
        put(slot.character);
        return true;
    }

    DecodeOutcome outcome() const { return {m_writer != nullptr || m_unwritable, m_unwritable}; }
    bool unwritable() const { return m_unwritable; }
    void close()
    {
        m_writer.reset(); // flushes before the file closes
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
        m_message.reset(m_openMessage());
        if (!m_message) {
            m_unwritable = true;
            return false;
        }
        m_writer = std::make_unique<DecodedWriter>(m_message.get());
        return true;
    }

    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    DigestDivider m_divider;
    const std::function<std::FILE*()>& m_openMessage;
    TokenMemory m_memory;
    std::unique_ptr<std::FILE, FileCloser> m_message;
    std::unique_ptr<DecodedWriter> m_writer;
    bool m_unwritable = false;
};

} // namespace

DecodeOutcome writeCharacters(TextModeReader& data, std::int32_t digest, const std::function<std::FILE*()>& openMessage)
{
    Decoder decoder(digest, openMessage);
    NumberScanner scanner;
    for (std::span<const char> piece = data.next(); !piece.empty() && !decoder.unwritable(); piece = data.next()) {
        if (!scanner.feed(piece, decoder))
            break;
    }
    if (!decoder.unwritable())
        scanner.finish(decoder);
    const DecodeOutcome outcome = decoder.outcome();
    decoder.close();
    return outcome;
}

} // namespace quillmark
