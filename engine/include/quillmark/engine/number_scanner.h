#pragma once

// Reads the numbers of data.ect, one after the other, until a read fails.
//
// Each read skips white space (blank, tab, LF, VT, FF, CR), then takes an
// optional sign, a run of decimal digits holding at most one full stop (".5",
// "2.5" and "5." are numbers) and, after at least one digit, optionally an e
// or E with an optional sign and at least one digit. A read fails where no
// digit comes before the exponent, where an e has no digit after it, where the
// value is beyond the range of a double or is nonzero but too small for one,
// at text that does not begin a number, and at the end. Nothing after the
// first failed read is taken. The characters that end a number are left for
// the next read, so "1.2.3" is 1.2 then .3 and "12abc" is 12, then a failure.
//
// Text is fed in pieces of any size; a number may span pieces.

#include <array>
#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillmark {

// A sink that turns whole numbers into bytes (the decoder: into characters),
// always the same byte for the same number. The scanner then remembers the
// byte of each token of up to eight bytes by the token's bytes, sparing the
// reading and the turning when the token comes again, and hands the sink the
// bytes of a whole block of tokens at once: translate(whole) returns the byte
// for a number and emit(bytes) takes bytes in the order of their numbers.
// Numbers read the long way still reach sink(double) or sink(std::int64_t).
template <typename Sink>
concept TranslatesWholeNumbers = requires(Sink& sink, std::int64_t whole, std::span<const unsigned char> bytes)
{
    {
        sink.translate(whole)
        } -> std::same_as<unsigned char>;
    sink.emit(bytes);
};

class NumberScanner {
public:
    // Feeds the next piece of text, calling sink for every number it
    // completes: sink(std::int64_t) for a whole number it read exactly,
    // sink(double) for any other. Returns false once a read has failed; later calls do nothing.
    template <typename Sink> bool feed(std::span<const char> text, Sink&& sink);

    // Ends the text: a number still being read is completed if it is whole.
    template <typename Sink> void finish(Sink&& sink);

    bool failed() const { return m_state == State::Failed; }

private:
    enum class State : std::uint8_t {
        Space,
        Mantissa,
        ExponentMark,
        ExponentSign,
        ExponentDigits,
        Failed
    };

    static bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // How many of the eight bytes at `text` are decimal digits before the
    // first one that is not (8 when all are), tested eight at a time.
    static unsigned leadingDigits(const char* text)
    {
        const std::uint64_t t = load8(text) ^ 0x3030303030303030u; // digits become 0 to 9
        const std::uint64_t notDigit
            = (t & 0xF0F0F0F0F0F0F0F0u) | (((t & 0x0F0F0F0F0F0F0F0Fu) + 0x0606060606060606u) & 0x1010101010101010u);
        return notDigit == 0 ? 8u : static_cast<unsigned>(std::countr_zero(notDigit)) / 8u;
    }
    // The value of `length` (1 to 8) digits at `text`: the digits are moved
    // to the top of a word and combined pairwise (Lemire, "Fast numerical
    // string parsing", as in simdjson's eight-digit parser).
    static std::uint32_t parseDigits(const char* text, unsigned length)
    {
        std::uint64_t value = (load8(text) & 0x0F0F0F0F0F0F0F0Fu) << (8u * (8u - length));
        value = (value * 10u + (value >> 8)) & 0x00FF00FF00FF00FFu;
        value = (value * 100u + (value >> 16)) & 0x0000FFFF0000FFFFu;
        return static_cast<std::uint32_t>(value * 10000u + (value >> 32));
    }
    // The value of the `length` (1 to 8) bytes at `text` when they are a plain
    // whole number, an optional sign and digits; nothing otherwise. Reads up
    // to nine bytes.
    static std::optional<std::int64_t> plainWhole(const char* text, unsigned length)
    {
        const bool negative = *text == '-';
        if (*text == '-' || *text == '+') {
            ++text;
            --length;
        }
        if (length == 0 || leadingDigits(text) < length)
            return std::nullopt;
        const auto magnitude = static_cast<std::int64_t>(parseDigits(text, length));
        return negative ? -magnitude : magnitude;
    }

    // Bit i tells whether text[i] is white space, for the 64 bytes at `text`.
    static std::uint64_t spaceMask(const char* text)
    {
        std::uint64_t mask = 0;
#if defined(__SSE2__)
        const __m128i blank = _mm_set1_epi8(' ');
        const __m128i tab = _mm_set1_epi8('\t');
        const __m128i four = _mm_set1_epi8(4);
        for (unsigned i = 0; i < 4; ++i) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * i));
            const __m128i fromTab = _mm_sub_epi8(bytes, tab); // tab to carriage return become 0 to 4
            const __m128i isControl = _mm_cmpeq_epi8(_mm_min_epu8(fromTab, four), fromTab);
            const __m128i isSpaceByte = _mm_or_si128(isControl, _mm_cmpeq_epi8(bytes, blank));
            mask |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(isSpaceByte))) << (16 * i);
        }
#else
        for (unsigned i = 0; i < 64; ++i)
            mask |= static_cast<std::uint64_t>(isSpace(text[i])) << i;
#endif
        return mask;
    }
    template <typename Sink> const char* scanBlocks(const char* p, const char* end, Sink& sink);

    // The byte a translating sink made of each short token, by the token's
    // bytes (no token is all zero bytes, so an empty slot never matches).
    struct Remembered {
        std::uint64_t token = 0;
        unsigned char byte = 0;
    };
    static constexpr unsigned kRememberedBits = 10;
    // Tokens differ mostly in the low bits of their bytes: folding the halves
    // before the multiplicative hash keeps them apart.
    static std::size_t slotOf(std::uint64_t token)
    {
        return static_cast<std::size_t>(((token ^ (token >> 28)) * 0x9E3779B97F4A7C15u) >> (64 - kRememberedBits));
    }
    std::vector<Remembered> m_remembered;

    static std::uint64_t load8(const char* text)
    {
        std::uint64_t word;
        std::memcpy(&word, text, sizeof word);
        if constexpr (std::endian::native == std::endian::big)
            word = byteswap64(word);
        return word;
    }
    static std::uint64_t byteswap64(std::uint64_t word)
    {
        std::uint64_t swapped = 0;
        for (int i = 0; i < 8; ++i, word >>= 8)
            swapped = (swapped << 8) | (word & 0xFFu);
        return swapped;
    }

    // One character through the state machine; returns true when it ended a
    // number (the number is then in m_value and the character is not taken).
    bool step(char c);
    bool complete(); // turns the collected digits into m_value, or fails
    void startNumber();

    State m_state = State::Space;
    bool m_negative = false;
    bool m_sawDigit = false;
    bool m_sawPoint = false;
    bool m_exponentNegative = false;
    bool m_sticky = false;
    std::int64_t m_decimalExponent = 0;
    std::int64_t m_exponent = 0;
    std::string m_significant;
    double m_value = 0;
};

// Convenience over a whole text: every number until the first failed read.
std::vector<double> readNumbers(std::string_view text);

template <typename Sink> bool NumberScanner::feed(std::span<const char> text, Sink&& sink)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        if (m_state == State::Space) {
            p = scanBlocks(p, end, sink);
            while (p < end && isSpace(*p))
                ++p;
            // Fast path for the common whole number of up to eight digits
            // that ends in white space well inside this piece; anything else
            // goes through step().
            if (end - p > 24) {
                const char* q = p;
                const bool negative = *q == '-';
                if (*q == '-' || *q == '+')
                    ++q;
                const unsigned length = leadingDigits(q);
                if (length != 0 && length < 8 && isSpace(q[length])) {
                    const auto whole = static_cast<std::int64_t>(parseDigits(q, length));
                    sink(negative ? -whole : whole);
                    p = q + length;
                    continue;
                }
            }
            if (p == end)
                break;
        }
        if (m_state == State::Failed)
            return false;
        if (step(*p)) {
            sink(m_value);
            continue; // the character that ended the number starts the next read
        }
        if (m_state == State::Failed)
            return false;
        ++p;
    }
    return m_state != State::Failed;
}

template <typename Sink> const char* NumberScanner::scanBlocks(const char* p, const char* const end, Sink& sink)
{
    constexpr bool translates = TranslatesWholeNumbers<std::remove_cvref_t<Sink>>;
    if constexpr (translates) {
        if (m_remembered.empty())
            m_remembered.resize(std::size_t{1} << kRememberedBits);
    }
    // 64 bytes a step, plus room for reading the last token word-wise.
    while (end - p >= 64 + 8) {
        const std::uint64_t space = spaceMask(p);
        const std::uint64_t text = ~space;
        // A token starts where text follows white space (or the block's
        // start, which is never inside a token) and ends where white space
        // follows text. Starts and ends pair up in order; a token whose end
        // lies beyond the block is left for the next step.
        std::uint64_t starts = text & ((space << 1) | 1u);
        std::uint64_t ends = space & (text << 1);

        // At most 32 tokens fit in a block: each ends in white space.
        [[maybe_unused]] std::array<unsigned char, 32> made;
        [[maybe_unused]] unsigned count = 0;
        const char* stop = nullptr; // where to go on the long way
        while (ends != 0) {
            const auto start = static_cast<unsigned>(std::countr_zero(starts));
            const auto length = static_cast<unsigned>(std::countr_zero(ends)) - start;
            if (length > 8) {
                stop = p + start;
                break;
            }
            if constexpr (translates) {
                // The token as one word, the bytes past its end cleared.
                const std::uint64_t token = load8(p + start) & (~std::uint64_t{0} >> (64u - 8u * length));
                Remembered& remembered = m_remembered[slotOf(token)];
                if (remembered.token == token) {
                    made[count++] = remembered.byte;
                    starts &= starts - 1;
                    ends &= ends - 1;
                    continue;
                }
                const std::optional<std::int64_t> whole = plainWhole(p + start, length);
                if (!whole) {
                    stop = p + start; // read it the long way
                    break;
                }
                const unsigned char byte = sink.translate(*whole);
                remembered = {token, byte};
                made[count++] = byte;
            } else {
                const std::optional<std::int64_t> whole = plainWhole(p + start, length);
                if (!whole) {
                    stop = p + start; // read it the long way
                    break;
                }
                sink(*whole);
            }
            starts &= starts - 1;
            ends &= ends - 1;
        }
        if constexpr (translates) {
            if (count != 0)
                sink.emit(std::span<const unsigned char>(made.data(), count));
        }
        if (stop != nullptr)
            return stop;
        // Resume at the first token not yet read, or after the block. A
        // token that fills the block from its start is read the long way.
        const unsigned resume = starts != 0 ? static_cast<unsigned>(std::countr_zero(starts)) : 64u;
        if (resume == 0)
            return p;
        p += resume;
    }
    return p;
}

template <typename Sink> void NumberScanner::finish(Sink&& sink)
{
    const bool whole = (m_state == State::Mantissa && m_sawDigit) || m_state == State::ExponentDigits;
    if (whole && complete())
        sink(m_value);
    m_state = State::Failed;
}

} // namespace quillmark
