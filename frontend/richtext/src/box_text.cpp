#include "quillmark/richtext/box_text.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace quillmark::richtext {

namespace {

// What QTextDocument stores for the start and the end of a frame (a table
// cell, for one); a box's text never holds these as characters of its own,
// since inserting them as text makes a paragraph break.
constexpr char16_t kBeginningOfFrame = 0xFDD0;
constexpr char16_t kEndOfFrame = 0xFDD1;

} // namespace

int layoutBreakValue(LayoutBreak kind, int serial)
{
    return serial * 4 + static_cast<int>(kind);
}

int layoutBreakKind(const QTextBlock& block)
{
    return block.blockFormat().intProperty(kLayoutBreakProperty) % 4;
}

QString boxText(const QTextDocument& document, int from, int to)
{
    const QString raw = document.toRawText();
    const int end = to < 0 ? static_cast<int>(raw.size()) : std::min(to, static_cast<int>(raw.size()));
    from = std::clamp(from, 0, end);
    QString text;
    text.reserve(end - from);
    int copied = from;
    // A block's end is the character just before the block's first.
    for (QTextBlock block = document.findBlock(from + 1); block.isValid() && block.position() - 1 < end;
         block = block.next()) {
        const int at = block.position() - 1;
        const int kind = at >= from ? layoutBreakKind(block) : 0;
        if (kind == 0)
            continue;
        text.append(QStringView(raw).mid(copied, at - copied));
        if (kind == static_cast<int>(LayoutBreak::Blank))
            text.append(u' ');
        else if (kind == static_cast<int>(LayoutBreak::Tab))
            text.append(u'\t');
        copied = at + 1;
    }
    text.append(QStringView(raw).mid(copied, end - copied));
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
