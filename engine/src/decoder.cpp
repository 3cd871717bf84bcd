#include "quillmark/engine/decoder.h"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "output_buffer.h"
#include "quillmark/engine/cipher.h"
#include "quillmark/engine/number_scanner.h"
#include "quillmark/file_access.h"
#include "quillmark/written_file.h"

namespace quillmark {

namespace {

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

// Turns the numbers read into characters. They go first into a small array,
// one each, so that where the next one goes never waits for the division
// that produced the last; line feeds become CR LF when the array is passed
// on. message.ect is created when the first number arrives.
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

    bool anyNumber() const { return m_output.has_value() || m_unwritable; }
    bool unwritable() const { return m_unwritable; }
    // Whether reading should stop: the result cannot be created, or a write failed.
    bool stopped() const { return m_unwritable || (m_output && m_output->failed()); }
    // Writes what is staged and closes the file; returns the errno of the
    // write, flush or close that failed first, 0 when every byte reached the
    // file and it closed without error.
    int close()
    {
        int error = 0;
        if (m_output) {
            drain();
            m_output->flush();
            error = m_output->error();
            m_output.reset();
        }
        if (m_message && !closeWrittenFile(m_message.release()) && error == 0)
            error = errno;
        return error;
    }

private:
    // Wider than a byte on purpose: stores of bytes may alias anything, so
    // the compiler would have to keep m_count in memory across them.
    using Staged = std::uint16_t;
    static constexpr std::size_t kStaged = 4096;
    static_assert(2 * kStaged <= OutputBuffer::kCapacity, "drain() reserves room for every staged line feed as CR LF");

    // One test per character: the room is 0 until message.ect is open, so
    // the first character opens it too.
    void put(unsigned char character)
    {
        if (m_count == m_room) [[unlikely]]
            makeRoom();
        m_staged[m_count++] = character;
    }

    // Out of line, so that put() stays small enough to inline into the
    // reading loop. Once message.ect cannot be created, characters are
    // dropped.
    [[gnu::noinline]] void makeRoom()
    {
        if (m_output) {
            drain();
            return;
        }
        m_room = kStaged;
        m_count = 0;
        if (m_unwritable)
            return;
        m_message.reset(m_openMessage());
        if (m_message)
            m_output.emplace(m_message.get());
        else
            m_unwritable = true;
    }

    void drain()
    {
        // Locals, so that the byte stores below cannot make the compiler
        // read the count again on every character.
        const std::size_t count = m_count;
        const Staged* const staged = m_staged.data();
        char* out = m_output->reserve(2 * kStaged);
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
        m_output->advance(static_cast<std::size_t>(out - start));
        m_count = 0;
    }

    DigestDivider m_divider;
    const std::function<std::FILE*()>& m_openMessage;
    TokenMemory m_memory;
    std::size_t m_count = 0;
    std::size_t m_room = 0;
    std::array<Staged, kStaged> m_staged{};
    OwnedFile m_message;
    std::optional<OutputBuffer> m_output;
    bool m_unwritable = false;
};

} // namespace

DecodeOutcome writeCharacters(TextModeReader& data, std::int32_t digest, const std::function<std::FILE*()>& openMessage)
{
    Decoder decoder(digest, openMessage);
    NumberScanner scanner;
    for (std::span<const char> piece = data.next(); !piece.empty() && !decoder.stopped(); piece = data.next()) {
        if (!scanner.feed(piece, decoder))
            break;
    }
    if (!decoder.stopped())
        scanner.finish(decoder);
    DecodeOutcome outcome{decoder.anyNumber(), decoder.unwritable()};
    outcome.error = decoder.close();
    outcome.complete = outcome.error == 0;
    return outcome;
}

} // namespace quillmark
