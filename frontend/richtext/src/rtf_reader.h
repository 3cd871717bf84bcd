#pragma once

#include <QByteArrayView>

class QTextCursor;

namespace quillmark::richtext {

// Reads an RTF document and inserts what it shows at `cursor`: text with character
// and paragraph formatting, nothing else (no pictures, objects, links or fields'
// instructions). Single pass over the bytes without recursion; groups nested deeper
// than maxGroupDepth are dropped with their content. `layoutWidth` is the width the
// document will be laid out at (0 or less: not known); reading stops where the text
// would make the document too tall for Qt to lay out (see HeightGuard).
void readRtf(QTextCursor& cursor, QByteArrayView bytes, double layoutWidth);

inline constexpr int maxGroupDepth = 256;

} // namespace quillmark::richtext
