#include "quillmark/engine/short_tokens.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillmark {

namespace {

// How many bytes of `word`, from the first, are decimal digits before the
// first one that is not (8 when all are). Each byte is tested on its own:
// its high nibble must be 3 and its low nibble below 10, and adding 6 to a
// low nibble never carries into the next byte.
unsigned leadingDigits(std::uint64_t word)
{
    const std::uint64_t t = word ^ 0x3030303030303030u; // digits become 0 to 9
    const std::uint64_t notDigit
        = (t & 0xF0F0F0F0F0F0F0F0u) | (((t & 0x0F0F0F0F0F0F0F0Fu) + 0x0606060606060606u) & 0x1010101010101010u);
    return notDigit == 0 ? 8u : static_cast<unsigned>(std::countr_zero(notDigit)) / 8u;
}

// The value of the first `length` (1 to 8) bytes of `word`, all digits: they
// are moved to the top of the word and combined pairwise (Lemire, "Fast
// numerical string parsing", as in simdjson's eight-digit parser).
std::uint32_t parseDigits(std::uint64_t word, unsigned length)
{
    std::uint64_t value = (word & 0x0F0F0F0F0F0F0F0Fu) << (8u * (8u - length));
    value = (value * 10u + (value >> 8)) & 0x00FF00FF00FF00FFu;
    value = (value * 100u + (value >> 16)) & 0x0000FFFF0000FFFFu;
    return static_cast<std::uint32_t>(value * 10000u + (value >> 32));
}

} // namespace

std::uint64_t spaceMask(const char* text)
{
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i four = _mm_set1_epi8(4);
    for (unsigned i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * i));
        // isWhiteSpace sixteen bytes at a time: tab to carriage return become 0 to 4.
        const __m128i fromTab = _mm_sub_epi8(bytes, tab);
        const __m128i isControl = _mm_cmpeq_epi8(_mm_min_epu8(fromTab, four), fromTab);
        const __m128i isSpaceByte = _mm_or_si128(isControl, _mm_cmpeq_epi8(bytes, blank));
        mask |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(isSpaceByte))) << (16 * i);
    }
#else
    for (unsigned i = 0; i < 64; ++i)
        mask |= static_cast<std::uint64_t>(isWhiteSpace(text[i])) << i;
#endif
    return mask;
}

unsigned ShortToken::length() const
{
    // The blanks past the end are the top bytes that are blanks.
    const std::uint64_t ownBytes = word ^ kBlanks;
    return ownBytes == 0 ? 0u : 8u - static_cast<unsigned>(std::countl_zero(ownBytes)) / 8u;
}

std::optional<std::int64_t> plainWholeNumber(ShortToken token)
{
    std::uint64_t digits = token.word;
    unsigned length = token.length();
    const auto first = static_cast<unsigned char>(digits & 0xFFu);
    if (first == '-' || first == '+') {
        digits >>= 8;
        --length;
    }
    // Every byte of the token counts, a NUL byte too; the blanks past its
    // end are not digits.
    if (length == 0 || leadingDigits(digits) < length)
        return std::nullopt;
    const auto magnitude = static_cast<std::int64_t>(parseDigits(digits, length));
    return first == '-' ? -magnitude : magnitude;
}

} // namespace quillmark
