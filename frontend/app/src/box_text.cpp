#include "box_text.h"

#include <QTextDocument>

namespace quillmark::frontend {

namespace {

// What QTextDocument stores for the start and the end of a frame (a table
// cell, for one); a box's text never holds these as characters of its own,
// since inserting them as text makes a paragraph break.
constexpr char16_t kBeginningOfFrame = 0xFDD0;
constexpr char16_t kEndOfFrame = 0xFDD1;

} // namespace

QString boxText(const QTextDocument& document)
{
    QString text = document.toRawText();
    for (QChar& unit : text) {
        switch (unit.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case kBeginningOfFrame:
        case kEndOfFrame:
            unit = u'\n';
            break;
        default:
            break;
        }
    }
    return text;
}

} // namespace quillmark::frontend
