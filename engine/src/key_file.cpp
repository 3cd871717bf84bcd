/*
 * Reads the mode number from the first line and digests the second line byte by byte as the key,
 * giving nothing when either is unusable.
 */
#include "quillmark/engine/key_file.h"

#include "quillmark/engine/cipher.h"
#include "quillmark/engine/short_tokens.h"

namespace quillmark {

std::optional<KeyFileLines> readKeyFile(TextModeReader& reader)
{
    TextCursor cursor(reader);
    int c = cursor.get();
    while (isWhiteSpace(c))
        c = cursor.get();
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = cursor.get();
    }
    if (c < '0' || c > '9')
        return std::nullopt;
    // Leading zeros are allowed; anything above 1 is invalid however long.
    bool aboveOne = false;
    unsigned value = 0;
    for (;;) {
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Held at 2, so a long number cannot overflow: "17" goes 1, 17, 2, and a further digit
        // gives at least 20.
        if (value > 1) {
            aboveOne = true;
            value = 2;
        }
        // Only peeked at: a line feed taken here would make the skip below swallow the key line.
        const int following = cursor.peek();
        if (following < '0' || following > '9')
            break;
        c = cursor.get();
    }
    // "-0" passes as 0 and encodes; "-1" is refused.
    if (aboveOne || (negative && value != 0))
        return std::nullopt;
    const bool decode = value == 1;

    for (c = cursor.get(); c != TextCursor::kEnd && c != '\n'; c = cursor.get()) {}
    if (c == TextCursor::kEnd)
        return std::nullopt;
    DigestAccumulator key;
    for (c = cursor.get(); c != TextCursor::kEnd && c != '\n'; c = cursor.get())
        key.add(static_cast<unsigned char>(c));
    if (key.length() == 0)
        return std::nullopt;
    return KeyFileLines{decode, key.digest()};
}

} // namespace quillmark
