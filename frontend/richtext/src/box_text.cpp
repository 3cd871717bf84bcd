#include "quillmark/richtext/box_text.h"

#include <QTextDocument>

namespace quillmark::richtext {

namespace {

// What QTextDocument stores for the start and the end of a frame (a table
// cell, for one); a box's text never holds these as characters of its own,
// since inserting them as text makes a paragraph break.
constexpr char16_t kBeginningOfFrame = 0xFDD0;
constexpr char16_t kEndOfFrame = 0xFDD1;

} // namespace

QString boxText(const QTextDocument& document, int from, int to)
{
    QString text = document.toRawText();
    if (from > 0 || to >= 0)
        text = text.mid(from, to < 0 ? -1 : to - from);
    for (QChar& unit : text) {
        if (isBoxLineEnd(unit))
            unit = u'\n';
    }
    return text;
}

bool isBoxLineEnd(QChar unit)
{
    switch (unit.unicode()) {
    case QChar::ParagraphSeparator:
    case QChar::LineSeparator:
    case kBeginningOfFrame:
    case kEndOfFrame:
        return true;
    default:
        return false;
    }
}

} // namespace quillmark::richtext
