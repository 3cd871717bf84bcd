/*
 * Converts between bytes and UTF-16 through the 128 characters a code page gives its upper half;
 * ASCII passes unchanged. A codec is only a page number and a pointer into a table, so its copies
 * share the table. encode() and charactersOutside() both step by characterLength() and ask
 * byteOf(), which keeps the list in step with the '?' written.
 */
#include "quillmark/codepage/text_codec.h"

#include "quillmark/codepage/compact_text.h"
#include "single_byte_tables.h"

#include <QSet>

namespace quillmark {

TextCodec::TextCodec() : TextCodec(1252, codepage::table(1252)->data())
{
}

std::optional<TextCodec> TextCodec::forCodePage(int codePage)
{
    const codepage::HighHalf* table = codepage::table(codePage);
    if (table == nullptr)
        return std::nullopt;
    return TextCodec(codePage, table->data());
}

TextCodec TextCodec::forSystem(std::optional<int> activeAnsiCodePage)
{
    if (!activeAnsiCodePage)
        return TextCodec();
    return forCodePage(*activeAnsiCodePage).value_or(TextCodec());
}

QString TextCodec::decode(QByteArrayView bytes) const
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes)
        *out++ = QChar(toUnicode(static_cast<unsigned char>(byte)));
    return text;
}

QString TextCodec::decodeLines(QByteArrayView bytes) const
{
    LineDecoder lines(*this, bytes.size());
    lines.add(bytes);
    return lines.take().toString();
}

int TextCodec::byteOf(char16_t unit) const
{
    // Most pages keep many Latin-1 characters at their own value, so that is tried
    // before the search of the table.
    if (unit < 0x80)
        return unit;
    // In Windows-1252, U+00E9 is found here as byte 0xE9, while U+20AC goes on to the search,
    // matches at index 0 and returns 0x80.
    if (unit <= 0xFF && m_highHalf[unit - 0x80] == unit)
        return unit;
    for (int i = 0; i < 128; ++i) {
        if (m_highHalf[i] == unit)
            return 0x80 + i;
    }
    return -1;
}

namespace {

// The length of the character at `i`: 2 for a surrogate pair, else 1.
qsizetype characterLength(QStringView text, qsizetype i)
{
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

} // namespace

QByteArray TextCodec::encode(QStringView text) const
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // A pair is looked up by its high surrogate, which has no byte, and the step then passes both
    // halves: one '?' for two units.
    for (qsizetype i = 0; i < text.size(); i += characterLength(text, i)) {
        const int byte = byteOf(text[i].unicode());
        bytes.append(byte < 0 ? '?' : static_cast<char>(static_cast<unsigned char>(byte)));
    }
    return bytes;
}

QStringList TextCodec::charactersOutside(QStringView text) const
{
    QStringList outside;
    // The views point into `text`, which outlasts this set; the strings returned are copies.
    QSet<QStringView> seen;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = characterLength(text, i);
        const QStringView character = text.mid(i, length);
        if (byteOf(text[i].unicode()) < 0 && !seen.contains(character)) {
            seen.insert(character);
            outside.append(character.toString());
        }
        i += length;
    }
    return outside;
}

} // namespace quillmark
