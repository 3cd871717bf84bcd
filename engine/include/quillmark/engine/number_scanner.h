#pragma once

// Reads the numbers of data.ect, one after the other, until a read fails.
//
// Each read skips white space (isWhiteSpace in short_tokens.h), then takes an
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

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

#include "quillmark/engine/short_tokens.h"

namespace quillmark {

// A sink that takes short tokens itself (the decoder, which remembers the
// character each token gave): takeToken returns whether it took the token,
// and the scanner reads a token it refuses the long way. Other sinks get each
// plain whole number as sink(std::int64_t).
template <typename Sink>
concept TakesShortTokens = requires(Sink& sink, ShortToken token)
{
    {
        sink.takeToken(token)
        } -> std::same_as<bool>;
};

class NumberScanner {
public:
    // Feeds the next piece of text, calling sink for every number it
    // completes: sink(std::int64_t) for a whole number it read exactly,
    // sink(double) for any other; a TakesShortTokens sink takes short tokens
    // itself. Returns false once a read has failed; later calls do nothing.
    template <typename Sink> bool feed(std::span<const char> text, Sink&& sink);

    // Ends the text: a number still being read is completed if it is whole.
    template <typename Sink> void finish(Sink&& sink);

private:
    enum class State : std::uint8_t {
        Space,
        Mantissa,
        ExponentMark,
        ExponentSign,
        ExponentDigits,
        Failed
    };

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    template <typename Sink> const char* readShortTokens(const char* p, const char* end, Sink& sink);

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

template <typename Sink> bool NumberScanner::feed(std::span<const char> text, Sink&& sink)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        if (m_state == State::Space) {
            p = readShortTokens(p, end, sink);
            if (p == end)
                break;
        }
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

// Takes whole blocks of short tokens while a block's reach lies in the piece,
// and returns where the long way goes on: at the first token not taken, or
// where fewer than a block's reach of bytes are left.
template <typename Sink> const char* NumberScanner::readShortTokens(const char* p, const char* const end, Sink& sink)
{
    const auto take = [&sink](ShortToken token) {
        if constexpr (TakesShortTokens<std::remove_cvref_t<Sink>>) {
            return sink.takeToken(token);
        } else {
            const std::optional<std::int64_t> whole = plainWholeNumber(token);
            if (whole)
                sink(*whole);
            return whole.has_value();
        }
    };
    while (static_cast<std::size_t>(end - p) >= kTokenBlockReach) {
        const TokenBlockEnd block = takeShortTokens(p, take);
        if (block.stopped || block.next == 0)
            return p + block.next;
        p += block.next;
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
