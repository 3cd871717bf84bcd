#include "quillmark/engine/number_scanner.h"

#include <charconv>
#include <cmath>

namespace quillmark {

namespace {

// Correct rounding needs at most 767 significant digits; beyond those only
// whether any further digit is nonzero can matter.
constexpr std::size_t kMaxSignificantDigits = 800;
// Far beyond any exponent a double can take; keeps the sums from overflowing.
constexpr std::int64_t kExponentLimit = 1'000'000'000;

std::int64_t clampExponent(std::int64_t value)
{
    return value > kExponentLimit ? kExponentLimit : value < -kExponentLimit ? -kExponentLimit : value;
}

} // namespace

void NumberScanner::startNumber()
{
    m_negative = false;
    m_sawDigit = false;
    m_sawPoint = false;
    m_exponentNegative = false;
    m_sticky = false;
    m_decimalExponent = 0;
    m_exponent = 0;
    m_significant.clear();
}

bool NumberScanner::step(char c)
{
    switch (m_state) {
    case State::Space:
        if (isWhiteSpace(c))
            return false;
        startNumber();
        m_state = State::Mantissa;
        if (c == '+' || c == '-') {
            m_negative = c == '-';
            return false;
        }
        return step(c);
    case State::Mantissa:
        if (isDigit(c)) {
            m_sawDigit = true;
            if (m_significant.empty() && c == '0') {
                if (m_sawPoint)
                    --m_decimalExponent; // a zero between the point and the first significant digit
            } else {
                if (m_significant.size() < kMaxSignificantDigits)
                    m_significant.push_back(c);
                else if (c != '0')
                    m_sticky = true;
                if (!m_sawPoint)
                    m_decimalExponent = clampExponent(m_decimalExponent + 1);
            }
            return false;
        }
        if (c == '.' && !m_sawPoint) {
            m_sawPoint = true;
            return false;
        }
        if ((c == 'e' || c == 'E') && m_sawDigit) {
            m_state = State::ExponentMark;
            return false;
        }
        if (m_sawDigit && complete()) {
            m_state = State::Space;
            return true;
        }
        m_state = State::Failed;
        return false;
    case State::ExponentMark:
        if (c == '+' || c == '-') {
            m_exponentNegative = c == '-';
            m_state = State::ExponentSign;
            return false;
        }
        [[fallthrough]];
    case State::ExponentSign:
        if (!isDigit(c)) {
            m_state = State::Failed;
            return false;
        }
        m_state = State::ExponentDigits;
        [[fallthrough]];
    case State::ExponentDigits:
        if (isDigit(c)) {
            m_exponent = clampExponent(m_exponent * 10 + (c - '0'));
            return false;
        }
        if (complete()) {
            m_state = State::Space;
            return true;
        }
        m_state = State::Failed;
        return false;
    case State::Failed:
        return false;
    }
    return false;
}

bool NumberScanner::complete()
{
    if (m_significant.empty()) {
        m_value = m_negative ? -0.0 : 0.0;
        return true;
    }
    // The value is 0.<significant digits> times ten to this power.
    const std::int64_t power = clampExponent(m_decimalExponent + (m_exponentNegative ? -m_exponent : m_exponent));
    if (power > 400 || power < -400)
        return false; // certainly beyond a double, or certainly rounds to zero

    std::string text = "0.";
    text += m_significant;
    if (m_sticky)
        text += '1';
    text += 'e';
    text += std::to_string(power);
    double magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // from_chars reports a value that overflows to infinity or underflows to
    // zero as out of range; both fail the read.
    if (error != std::errc{} || end != text.data() + text.size() || magnitude == 0 || std::isinf(magnitude))
        return false;
    m_value = m_negative ? -magnitude : magnitude;
    return true;
}

} // namespace quillmark
