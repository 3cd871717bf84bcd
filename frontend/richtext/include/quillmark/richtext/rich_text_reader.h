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
// Time is linear in the input and memory a small multiple of it, whatever the input.
void loadDocument(QTextDocument& document, QByteArrayView bytes);

// The plain text a box holding `document` reports: equal to QTextEdit::toPlainText()
// (paragraph and line separators as '\n', non-breaking spaces as plain spaces).
QString plainText(const QTextDocument& document);

} // namespace quillmark::richtext
