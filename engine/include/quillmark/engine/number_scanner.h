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
#include <type_traits>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillmark {

// A sink that remembers tokens: the scanner offers it the tokens of up to
// eight bytes, each packed in a word, a run at a time before reading them.
// recall(tokens) takes as many from the front of the run as it remembers, in
// order, and says how many; the scanner reads the first one it did not take
// and, if that is a plain whole number, calls remember(token, whole) instead
// of sink(whole).
template <typename Sink>
concept RemembersTokens = requires(Sink& sink, std::span<const std::uint64_t> tokens, std::uint64_t token,
                                   std::int64_t whole) {
    { sink.recall(tokens) } -> std::same_as<std::size_t>;
    sink.remember(token, whole);
};

class NumberScanner {
public:
    // Feeds the next piece of text, calling sink for every number it
    // completes: sink(std::int64_t) for a whole number it read exactly,
    // sink(double) for any other. Returns false once a read has failed; later calls do nothing.
    template <typename Sink>
    bool feed(std::span<const char> text, Sink&& sink);

    // Ends the text: a number still being read is completed if it is whole.
    template <typename Sink>
    void finish(Sink&& sink);

    bool failed() const { return m_state == State::Failed; }

private:
    enum class State : std::uint8_t { Space, Mantissa, ExponentMark, ExponentSign, ExponentDigits, Failed };

    static bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // How many of the eight bytes at `text` are decimal digits before the
    // first one that is not (8 when all are), tested eight at a time.
    static unsigned leadingDigits(const char* text)
    {
        const std::uint64_t t = load8(text) ^ 0x3030303030303030u; // digits become 0 to 9
        const std::uint64_t notDigit = (t & 0xF0F0F0F0F0F0F0F0u) |
                                       (((t & 0x0F0F0F0F0F0F0F0Fu) + 0x0606060606060606u) & 0x1010101010101010u);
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
    template <typename Sink>
    const char* scanBlocks(const char* p, const char* end, Sink& sink);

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

template <typename Sink>
bool NumberScanner::feed(std::span<const char> text, Sink&& sink)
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

template <typename Sink>
const char* NumberScanner::scanBlocks(const char* p, const char* const end, Sink& sink)
{
    constexpr bool remembers = RemembersTokens<std::remove_cvref_t<Sink>>;
    // 64 bytes a step, plus room for an eight-byte load at the last token.
    while (end - p >= 64 + 8) {
        const std::uint64_t space = spaceMask(p);
        const std::uint64_t text = ~space;
        // A token starts where text follows white space (or the block's
        // start, which is never inside a token) and ends where white space
        // follows text. Starts and ends pair up in order; a token whose end
        // lies beyond the block is left for the next step.
        std::uint64_t starts = text & ((space << 1) | 1u);
        std::uint64_t ends = space & (text << 1);

        // The block's tokens of up to eight bytes, each as one word with the
        // bytes past its end cleared. At most 32 fit: each ends in a blank.
        std::array<std::uint64_t, 32> tokens;
        std::array<std::uint8_t, 32> offsets;
        std::array<std::uint8_t, 32> lengths;
        unsigned count = 0;
        const char* stop = nullptr; // a longer token, read the long way
        while (ends != 0) {
            const auto start = static_cast<unsigned>(std::countr_zero(starts));
            const auto length = static_cast<unsigned>(std::countr_zero(ends)) - start;
            if (length > 8) {
                stop = p + start;
                break;
            }
            tokens[count] = load8(p + start) & (~std::uint64_t{0} >> (64u - 8u * length));
            offsets[count] = static_cast<std::uint8_t>(start);
            lengths[count] = static_cast<std::uint8_t>(length);
            ++count;
            starts &= starts - 1;
            ends &= ends - 1;
        }

        for (unsigned done = 0; done < count; ++done) {
            if constexpr (remembers) {
                done += static_cast<unsigned>(sink.recall(std::span<const std::uint64_t>(tokens.data() + done, count - done)));
                if (done == count)
                    break;
            }
            const char* digits = p + offsets[done];
            unsigned digitCount = lengths[done];
            const bool negative = *digits == '-';
            if (*digits == '-' || *digits == '+') {
                ++digits;
                --digitCount;
            }
            if (digitCount == 0 || leadingDigits(digits) < digitCount)
                return p + offsets[done]; // not a plain whole number: read it the long way
            const auto magnitude = static_cast<std::int64_t>(parseDigits(digits, digitCount));
            const std::int64_t whole = negative ? -magnitude : magnitude;
            if constexpr (remembers)
                sink.remember(tokens[done], whole);
            else
                sink(whole);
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

template <typename Sink>
void NumberScanner::finish(Sink&& sink)
{
    const bool whole = (m_state == State::Mantissa && m_sawDigit) || m_state == State::ExponentDigits;
    if (whole && complete())
        sink(m_value);
    m_state = State::Failed;
}

} // namespace quillmark
