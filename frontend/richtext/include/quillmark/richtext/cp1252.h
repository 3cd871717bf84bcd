#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1252 in both directions: TextCodec's default code page, for callers that
// need no other.
namespace quillmark::cp1252 {

// The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to
// the C1 control characters of the same value, so that decode followed by encode gives
// back the bytes. A surrogate pair counts as one character, and so does an unpaired
// surrogate.

/// One character per byte.
QString decode(QByteArrayView bytes);

/// One byte per character; a character the code page cannot represent becomes one '?'.
QByteArray encode(QStringView text);

/// The character of one byte; the single-byte form of decode().
char16_t toUnicode(unsigned char byte);

} // namespace quillmark::cp1252
