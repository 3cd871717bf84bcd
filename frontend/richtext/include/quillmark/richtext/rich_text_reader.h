#pragma once

#include <QByteArrayView>
#include <QString>

class QTextDocument;

// Loads files into a rich-text box the way the box's own file loading does: an RTF
// document is shown formatted, anything else as Windows-1252 plain text. The reader
// shows text only: it never opens, fetches or runs anything a document names.
namespace quillmark::richtext {

// True when the bytes start like an RTF document, "{\rtf".
bool looksLikeRtf(QByteArrayView bytes);

// Replaces the whole content of `document` with `bytes`: RTF when looksLikeRtf(),
// otherwise plain Windows-1252 text whose line ends (CR LF, LF, lone CR) become
// paragraph breaks. Never fails: a broken RTF document shows what could be read.
// Leaves no undo step. Time is linear in the input and memory a small multiple of it,
// whatever the input, and so is the box's layout of the result:
// - a document that would be laid out taller than Qt can lay out (it loops past
//   8,388,607 pixels) is shown up to where it would become too tall; the estimate
//   uses the document's text width (a box sets it to its own) and, for plain text,
//   its default font (a box sets it to its own);
// - a run of over 2000 characters without a break opportunity gets a zero-width
//   space (U+200B) after every 2000, which the plain text then holds.
// Neither happens to a document a word processor or the engine writes for a message.
void loadDocument(QTextDocument& document, QByteArrayView bytes);

// The plain text a box holding `document` reports: equal to QTextEdit::toPlainText()
// (paragraph and line separators as '\n', non-breaking spaces as plain spaces).
QString plainText(const QTextDocument& document);

} // namespace quillmark::richtext
