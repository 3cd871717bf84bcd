/*
 * Stateless wrappers: each call goes to a freshly built default TextCodec, so no setting carries
 * over between calls.
 */
#include "quillmark/richtext/cp1252.h"

#include "quillmark/richtext/text_codec.h"

namespace quillmark::cp1252 {

char16_t toUnicode(unsigned char byte)
{
    return TextCodec().toUnicode(byte);
}

QString decode(QByteArrayView bytes)
{
    return TextCodec().decode(bytes);
}

QByteArray encode(QStringView text)
{
    return TextCodec().encode(text);
}

} // namespace quillmark::cp1252
