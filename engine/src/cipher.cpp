/*
 * Cuts a double down to the low 32 bits of its whole part, and prepares a digest's magnitude, sign
 * and rounded-up reciprocal of 2^64 for division.
 */
#include "quillmark/engine/cipher.h"

#include <cmath>

namespace quillmark {

std::int32_t truncateToLow32(double value)
{
    constexpr double twoTo63 = 9223372036854775808.0;
    if (!(std::fabs(value) < twoTo63))
        return 0;
    const auto whole = static_cast<std::int64_t>(value); // truncates toward zero
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
}

DigestDivider::DigestDivider(std::int32_t digest)
    : m_divisor(digest < 0 ? 0u - static_cast<std::uint32_t>(digest) : static_cast<std::uint32_t>(digest)),
      m_negativeDivisor(digest < 0)
{
    // For 1 the sum would wrap to 0, and 0 cannot divide, so neither computes a multiplier.
    if (m_divisor > 1)
        m_multiplier = UINT64_MAX / m_divisor + 1;
}

} // namespace quillmark
