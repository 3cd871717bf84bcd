#pragma once

#include <QString>

class QTextDocument;

// What a box holds: the one definition that the window (the text it sends to the
// engine, what a copy and the clipboard get) and the reader's tool, tests and fuzzer
// share.
namespace quillmark::richtext {

/// The text a box holds, character for character, with '\n' for each of Qt's own line
/// and paragraph ends (paragraph separator, line separator, frame boundary). Unlike
/// QTextDocument::toPlainText() it keeps no-break spaces: every character the user
/// typed, pasted or was shown comes back as it is. The text between the document
/// positions `from` and `to`, or to the end when `to` is negative; each position
/// stands for one character.
[[nodiscard]] QString boxText(const QTextDocument& document, int from = 0, int to = -1);

/// Whether `unit` is one of Qt's own line and paragraph ends in a box's text.
[[nodiscard]] bool isBoxLineEnd(QChar unit);

} // namespace quillmark::richtext
