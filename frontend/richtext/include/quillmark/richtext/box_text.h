#pragma once

#include <QString>
#include <QTextFormat>

class QTextBlock;
class QTextDocument;

// What a box holds: the one definition that the window (the text it sends to the
// engine, what a copy and the clipboard get) and the reader's tool, tests and fuzzer
// share.
namespace quillmark::richtext {

/// A block end that a box was given for its layout alone: a long line cut where the
/// box wraps it, so that Qt lays it out a block at a time. The block after such an
/// end says so in its format, under kLayoutBreakProperty, and the end stands for the
/// blank or tab it took the place of, or for no character at all. Block formats go with
/// their blocks through undo and redo, so the text a box holds stays the same.
enum class LayoutBreak {
    Blank = 1, // the end took the place of a blank
    Inserted = 2, // the end was put inside a run without a blank
    Tab = 3, // the end took the place of a tab
};
inline constexpr int kLayoutBreakProperty = QTextFormat::UserProperty + 0x5142;

/// The property's value for an end of `kind`: each end given its own `serial`, so
/// that a copy of the format (the block that Enter or a pasted line end splits off
/// takes its block's) is told apart from the end itself by being the same as the
/// block's before it.
[[nodiscard]] int layoutBreakValue(LayoutBreak kind, int serial);
/// The kind of the layout break before `block`, or 0 when its end is a line end.
[[nodiscard]] int layoutBreakKind(const QTextBlock& block);

/// The text a box holds, character for character, with '\n' for each of Qt's own line
/// and paragraph ends (paragraph separator, line separator, frame boundary) that is no
/// layout break; a layout break is the blank or tab it took the place of, or nothing. Unlike
/// QTextDocument::toPlainText() it keeps no-break spaces: every character the user
/// typed, pasted or was shown comes back as it is. The text between the document
/// positions `from` and `to`, or to the end when `to` is negative.
[[nodiscard]] QString boxText(const QTextDocument& document, int from = 0, int to = -1);

/// Whether `unit` is one of Qt's own line and paragraph ends in a box's text.
[[nodiscard]] bool isBoxLineEnd(QChar unit);

} // namespace quillmark::richtext
