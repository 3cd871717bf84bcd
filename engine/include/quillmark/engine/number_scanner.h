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

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark {

class NumberScanner {
public:
    // Feeds the next piece of text, calling sink(double) for every number it
    // completes. Returns false once a read has failed; later calls do nothing.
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
            while (p < end && isSpace(*p))
                ++p;
            // Fast path for the common whole number that ends in white space
            // well inside this piece; anything else goes through step().
            if (end - p > 24) {
                const char* q = p;
                const bool negative = *q == '-';
                if (*q == '-' || *q == '+')
                    ++q;
                const char* const digits = q;
                std::uint64_t whole = 0;
                while (isDigit(*q) && q - digits < 19)
                    whole = whole * 10 + static_cast<std::uint64_t>(*q++ - '0');
                if (q != digits && isSpace(*q)) {
                    // Any integer converts to the nearest double, as the
                    // decimal text would.
                    const double magnitude = static_cast<double>(whole);
                    sink(negative ? -magnitude : magnitude);
                    p = q;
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
void NumberScanner::finish(Sink&& sink)
{
    const bool whole = (m_state == State::Mantissa && m_sawDigit) || m_state == State::ExponentDigits;
    if (whole && complete())
        sink(m_value);
    m_state = State::Failed;
}

} // namespace quillmark
