#pragma once

// What a whole run of the engine gives for the bytes of key.ect and data.ect,
// read straight from the rules of the formats, one rule after the other,
// sharing no code with the engine: the reference the engine is compared with
// by its tests and its fuzzer. Decoding is decode_model.h's.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "decode_model.h"

namespace quillmark::testing {

// The key line, when the key file gives a valid mode and a key.
struct ModelKey {
    bool decode = false;
    std::int32_t digest = 0;
};

// The digest: 32 for the position past the key, then each byte as a signed
// code plus 32, summed in 32 bits that wrap around.
inline std::int32_t modelDigest(const std::string& key)
{
    std::uint32_t sum = 32;
    for (const char c : key)
        sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)) + 32);
    return static_cast<std::int32_t>(sum);
}

// The mode read as a formatted boolean (white space, a sign, digits whose
// value is 0 or 1, -0 being 0), the rest of its line skipped, the next line
// the key. Nothing when the mode or a non-empty key is missing.
inline bool modelKey(const std::string& raw, ModelKey& key)
{
    const std::string text = textMode(raw);
    std::size_t at = 0;
    while (at < text.size() && modelIsSpace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    const std::size_t digits = at;
    while (at < text.size() && modelIsDigit(text[at]))
        ++at;
    if (at == digits)
        return false;
    const std::string number = text.substr(digits, at - digits);
    const std::size_t first = number.find_first_not_of('0');
    const std::string value = first == std::string::npos ? "0" : number.substr(first);
    if (value != "0" && !(value == "1" && !negative))
        return false;
    const std::size_t lineEnd = text.find('\n', at);
    if (lineEnd == std::string::npos)
        return false;
    const std::size_t keyEnd = text.find('\n', lineEnd + 1);
    const std::string line
        = text.substr(lineEnd + 1, keyEnd == std::string::npos ? std::string::npos : keyEnd - lineEnd - 1);
    if (line.empty())
        return false;
    key = {value == "1", modelDigest(line)};
    return true;
}

// A product in the general notation with six significant digits: below
// 1000000 in magnitude its whole digits; else one digit, a point and the
// other significant digits without trailing zeros, e+ and a three-digit
// exponent. The seventh digit rounds the sixth, half away from zero, on the
// decimal digits themselves.
inline std::string modelProduct(std::int32_t product)
{
    const std::string sign = product < 0 ? "-" : "";
    std::string digits = std::to_string(product < 0 ? -std::int64_t{product} : std::int64_t{product});
    if (digits.size() <= 6)
        return sign + digits;
    int exponent = static_cast<int>(digits.size()) - 1;
    std::string significant = digits.substr(0, 6);
    if (digits[6] >= '5') {
        std::size_t i = significant.size();
        while (i > 0 && significant[i - 1] == '9')
            significant[--i] = '0';
        if (i == 0) {
            significant = "1" + significant.substr(0, 5);
            ++exponent;
        } else {
            ++significant[i - 1];
        }
    }
    while (significant.size() > 1 && significant.back() == '0')
        significant.pop_back();
    std::string result = sign + significant.substr(0, 1);
    if (significant.size() > 1)
        result += "." + significant.substr(1);
    char tail[8];
    std::snprintf(tail, sizeof tail, "e+%03d", exponent);
    return result + tail;
}

// The whole message.ect of encoding `raw` as data.ect: every character's
// product, each followed by a blank.
inline std::string modelEncode(const std::string& raw, std::int32_t digest)
{
    const std::string text = textMode(raw);
    if (text.empty())
        return "#error3\r\n";
    std::string message;
    for (const char c : text) {
        const auto code = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
        message += modelProduct(static_cast<std::int32_t>(code * static_cast<std::uint32_t>(digest)));
        message += ' ';
    }
    return message;
}

// The whole message.ect of a run over these two files (nothing: the file is
// missing), message.ect being writable. The key file is checked first, the
// data file only once the key is good.
inline std::string modelRun(const std::optional<std::string>& keyFile, const std::optional<std::string>& dataFile)
{
    ModelKey key;
    if (!keyFile)
        return "#error2\r\n";
    if (!modelKey(*keyFile, key))
        return "#error4\r\n";
    if (!dataFile)
        return "#error1\r\n";
    return key.decode ? modelDecode(*dataFile, key.digest) : modelEncode(*dataFile, key.digest);
}

} // namespace quillmark::testing
