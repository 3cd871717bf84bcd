#pragma once

// What decoding gives, read straight from the rules of the formats over a
// whole text, one rule after the other, sharing no code with the engine's
// streaming decoder: the reference the engine is compared with.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace quillmark::testing {

// The text a text-mode read gives: each CR LF becomes LF, byte 26 ends it.
inline std::string textMode(const std::string& raw)
{
    std::string text;
    for (std::size_t i = 0; i < raw.size() && raw[i] != '\x1a'; ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        text += raw[i];
    }
    return text;
}

inline bool modelIsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool modelIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One number at `at`: a sign, digits with at most one point among them, and
// after a digit an exponent: e or E, a sign, at least one digit. Nothing when
// the text there is no number, or its value lies beyond a double or is a
// nonzero value too small for one. `at` is left past what was read.
inline std::optional<double> modelNumberAt(const std::string& text, std::size_t& at)
{
    const std::size_t start = at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    bool digit = false;
    bool point = false;
    for (; at < text.size(); ++at) {
        if (modelIsDigit(text[at]))
            digit = true;
        else if (text[at] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digit)
        return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        if (at == text.size() || !modelIsDigit(text[at]))
            return std::nullopt;
        while (at < text.size() && modelIsDigit(text[at]))
            ++at;
    }
    // from_chars takes no plus sign; it reports values beyond a double
    // and nonzero values too small for one as out of range.
    std::string number = text.substr(start, at - start);
    if (number[0] == '+')
        number.erase(0, 1);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc{} || end != number.data() + number.size() || std::isinf(value))
        return std::nullopt;
    return value;
}

// Every number up to the first read that fails; a read skips white space first.
inline std::vector<double> modelNumbers(const std::string& text)
{
    std::vector<double> values;
    std::size_t at = 0;
    for (;;) {
        while (at < text.size() && modelIsSpace(text[at]))
            ++at;
        const std::optional<double> value = modelNumberAt(text, at);
        if (!value)
            return values;
        values.push_back(*value);
    }
}

// The character of one value: truncated toward zero to 64 bits (0 from a
// magnitude of 2^63 on), the low 32 bits divided by the digest toward zero
// (a digest of 0 gives 0), the low 8 bits of the quotient. Dividing in 64
// bits keeps the most negative value by -1 from trapping; its low 8 bits are
// those of the 32-bit quotient that wraps around.
inline unsigned char modelCharacter(double value, std::int32_t digest)
{
    const std::int64_t whole = std::fabs(value) < 9223372036854775808.0 ? static_cast<std::int64_t>(value) : 0;
    const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
    if (digest == 0)
        return 0;
    return static_cast<unsigned char>(static_cast<std::uint64_t>(std::int64_t{low} / digest) & 0xFFu);
}

// The whole message.ect of decoding `raw` as data.ect.
inline std::string modelDecode(const std::string& raw, std::int32_t digest)
{
    const std::vector<double> values = modelNumbers(textMode(raw));
    if (values.empty())
        return "#error3\r\n";
    std::string message;
    for (const double value : values) {
        const unsigned char c = modelCharacter(value, digest);
        message += c == '\n' ? std::string("\r\n") : std::string(1, static_cast<char>(c));
    }
    return message;
}

} // namespace quillmark::testing
