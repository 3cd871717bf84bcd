#pragma once

// The arithmetic of the system: the key digest, and the character cipher
// that multiplies by it and divides by it. Pure functions, no input/output,
// one character at a time. The engine streams every character through these
// (encoder.h, decoder.h); the whole-text forms (compute_key_digest,
// encode_text, decode_numbers) live beside the tests, which alone use them.

#include <cstdint>

namespace quillmark {

#if defined(__SIZEOF_INT128__)
__extension__ using Uint128 = unsigned __int128;
#endif

// Accumulates the key digest one key byte at a time, so that a key of any
// length is digested without being held in memory. The digest is the sum of
// (signed code + 32) over every key byte, plus 32 for the position one past
// the end, in 32-bit two's-complement arithmetic.
class DigestAccumulator {
public:
    void add(unsigned char byte)
    {
        m_sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(byte))) + 32u;
        ++m_length;
    }
    std::int32_t digest() const { return static_cast<std::int32_t>(m_sum); }
    std::uint64_t length() const { return m_length; }

private:
    std::uint32_t m_sum = 32; // the position one past the last character reads as code 0
    std::uint64_t m_length = 0;
};

// The product of one character with the digest, wrapping around on overflow.
inline std::int32_t encodeCharacter(unsigned char byte, std::int32_t digest)
{
    const auto code = static_cast<std::int32_t>(static_cast<signed char>(byte));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(code) * static_cast<std::uint32_t>(digest));
}

// The integer a decoded value stands for: the value truncated toward zero to a
// 64-bit integer, of which the low 32 bits are kept. A magnitude of 2^63 or
// more gives 0.
std::int32_t truncateToLow32(double value);

// 32-bit signed division by one fixed digest, truncating toward zero, without
// a hardware divide per call. Two quotients the hardware cannot give are
// defined here: dividing by a digest of 0 gives 0, and the most negative value
// divided by -1 wraps around to itself.
class DigestDivider {
public:
    explicit DigestDivider(std::int32_t digest);
    std::int32_t quotient(std::int32_t value) const
    {
        const bool negative = (value < 0) != m_negativeDivisor;
        const std::uint32_t magnitude
            = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
        std::uint32_t q;
        if (m_divisor <= 1) {
            q = magnitude * m_divisor; // by 1: itself; by 0: defined as 0
        } else {
#if defined(__SIZEOF_INT128__)
            // Lemire, Kaser and Kurz, "Faster remainder by direct computation"
            // (2019): with M = floor((2^64 - 1) / d) + 1, the quotient of any
            // 32-bit a by d is the high 64 bits of M * a.
            q = static_cast<std::uint32_t>((static_cast<Uint128>(m_multiplier) * magnitude) >> 64);
#else
            q = magnitude / m_divisor;
#endif
        }
        return static_cast<std::int32_t>(negative ? 0u - q : q);
    }

private:
    std::uint32_t m_divisor;
    bool m_negativeDivisor;
    std::uint64_t m_multiplier = 0;
};

// The character one decoded value gives: the low 8 bits of the quotient.
inline unsigned char decodeValue(double value, const DigestDivider& divider)
{
    return static_cast<unsigned char>(static_cast<std::uint32_t>(divider.quotient(truncateToLow32(value))) & 0xffu);
}

// The same for a value read as an exact whole number.
inline unsigned char decodeValue(std::int64_t whole, const DigestDivider& divider)
{
    const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
    return static_cast<unsigned char>(static_cast<std::uint32_t>(divider.quotient(low)) & 0xffu);
}

} // namespace quillmark
