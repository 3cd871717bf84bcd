/*
 * Decodes a result's bytes in a single pass through a 256-entry table, built once per call from
 * the codec, folding line ends to '\n' as it goes.
 */
#include "result_text.h"

#include "quillmark/richtext/text_codec.h"

#include <array>

namespace quillmark::frontend {

namespace {

// The character of every byte, looked up rather than computed: a result runs
// to many megabytes.
std::array<char16_t, 256> byteCharacters(const TextCodec& codec)
{
    std::array<char16_t, 256> characters{};
    for (std::size_t byte = 0; byte < characters.size(); ++byte)
        characters[byte] = codec.toUnicode(static_cast<unsigned char>(byte));
    return characters;
}

} // namespace

QString plainResultText(QByteArrayView bytes, const TextCodec& codec)
{
    const std::array<char16_t, 256> characters = byteCharacters(codec);
    // No byte yields more than one character, so the byte count is room enough. The four bytes of
    // "a\r\nb" fill three places, and truncate() cuts off the one left unwritten.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    const char* in = bytes.data();
    const char* const end = in + bytes.size();
    while (in != end) {
        const auto byte = static_cast<unsigned char>(*in++);
        if (byte == '\r') {
            if (in != end && *in == '\n')
                ++in;
            *out++ = u'\n';
        } else {
            *out++ = QChar(characters[byte]);
        }
    }
    text.truncate(out - text.constData());
    return text;
}

} // namespace quillmark::frontend
