#include "quillmark/engine/number_format.h"

#include <array>

namespace quillmark {

namespace {

// Writes the decimal digits of `value` (no leading zeros; "0" for zero).
char* writeDigits(std::uint32_t value, char* out)
{
    std::array<char, 10> digits{};
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

} // namespace

std::size_t formatProduct(std::int32_t product, char* out)
{
    char* const start = out;
    // The magnitude of the most negative product, 2^31, still fits unsigned.
    const std::uint32_t magnitude
        = product < 0 ? 0u - static_cast<std::uint32_t>(product) : static_cast<std::uint32_t>(product);
    if (product < 0)
        *out++ = '-';
    if (magnitude < 1000000u)
        return static_cast<std::size_t>(writeDigits(magnitude, out) - start);

    // Products are integers, so the rounding to six significant digits is
    // exact integer arithmetic: no floating-point tie can go the wrong way.
    int exponent = 6;
    std::uint32_t scale = 10;
    while (magnitude / scale >= 1000000u) {
        scale *= 10;
        ++exponent;
    }
    std::uint32_t significand = magnitude / scale;
    const std::uint32_t remainder = magnitude % scale;
    if (remainder >= scale - remainder) // half away from zero
        ++significand;
    if (significand == 1000000u) {
        significand = 100000u;
        ++exponent;
    }

    std::array<char, 6> digits{};
    for (std::size_t i = digits.size(); i-- > 0;) {
        digits[i] = static_cast<char>('0' + significand % 10);
        significand /= 10;
    }
    std::size_t last = digits.size();
    while (last > 1 && digits[last - 1] == '0')
        --last;
    *out++ = digits[0];
    if (last > 1) {
        *out++ = '.';
        for (std::size_t i = 1; i < last; ++i)
            *out++ = digits[i];
    }
    *out++ = 'e';
    *out++ = '+';
    *out++ = static_cast<char>('0' + exponent / 100);
    *out++ = static_cast<char>('0' + exponent / 10 % 10);
    *out++ = static_cast<char>('0' + exponent % 10);
    return static_cast<std::size_t>(out - start);
}

} // namespace quillmark
