#pragma once

// What a text encoded with one key gives back when its numbers are decoded
// with the same key: before a job, the window tells the user when the key is
// long enough to change some of the text's characters.
//
// Encoding writes a product of 1000000 or more in magnitude with six
// significant digits (number_format.h); decoding reads that rounded number and
// divides it by the digest, truncating. A product rounded toward zero so
// decodes to the code one step nearer zero ("z" comes back as "y"), and one
// past 32 bits, which wraps around, to some other code. Each character is
// taken through the engine's own writing, reading and dividing, so the answer
// is exactly what the engine would give.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace quillmark {

// A character of the text, and the one decoding gives back in its place.
struct ChangedCharacter {
    unsigned char written;
    unsigned char decoded;

    friend bool operator==(const ChangedCharacter&, const ChangedCharacter&) = default;
};

class RoundTrip {
public:
    explicit RoundTrip(std::int32_t digest);

    // The character that `byte`, encoded and then decoded with the digest, gives back.
    unsigned char decoded(unsigned char byte) const { return m_decoded[byte]; }

    // Whether some character, whatever the text, comes back as another because
    // its product reaches 1000000 in magnitude: false for every key short
    // enough, which need not look at the text at all.
    bool changesAny() const { return m_changesAny; }

    // The first character of `text` (as the engine reads it: one byte a
    // character, a line end as code 10) whose product reaches 1000000 in
    // magnitude and that comes back as another; nothing when there is none.
    // Characters that small products bring back changed (every one but code 0
    // with a digest of 0) are the digest's own matter, not the key's length,
    // and are not reported.
    std::optional<ChangedCharacter> firstChange(std::span<const char> text) const;

private:
    std::array<unsigned char, 256> m_decoded{};
    std::array<bool, 256> m_changed{}; // by a large product
    bool m_changesAny = false;
};

} // namespace quillmark
