#pragma once

// The cipher over whole sequences, in the simplest form: the digest of a
// whole key, one product per character code, one character per value. The
// engine itself streams through encoder.h and decoder.h.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "quillmark/engine/cipher.h"

namespace quillmark::testing {

inline std::int32_t compute_key_digest(std::string_view key)
{
    DigestAccumulator accumulator;
    for (const char c : key)
        accumulator.add(static_cast<unsigned char>(c));
    return accumulator.digest();
}

inline std::vector<double> encode_text(std::span<const unsigned char> codes, std::int32_t digest)
{
    std::vector<double> products;
    for (const unsigned char code : codes)
        products.push_back(static_cast<double>(encodeCharacter(code, digest)));
    return products;
}

inline std::vector<unsigned char> decode_numbers(std::span<const double> values, std::int32_t digest)
{
    const DigestDivider divider(digest);
    std::vector<unsigned char> characters;
    for (const double value : values)
        characters.push_back(decodeValue(value, divider));
    return characters;
}

} // namespace quillmark::testing
