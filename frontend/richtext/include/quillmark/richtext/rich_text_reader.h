#pragma once

#include "quillmark/codepage/text_codec.h"

#include <QByteArrayView>
#include <QString>

class QTextDocument;

// Loads files into a rich-text box the way the box's own file loading does: an RTF
// document is shown formatted, anything else as plain text in the front end's code page.
// The reader shows text only: it never opens, fetches or runs anything a document names.
namespace quillmark::richtext {

/// True when the bytes start like an RTF document, "{\rtf".
bool looksLikeRtf(QByteArrayView bytes);

/// Replaces the content of `document` with `bytes`, plain text in Windows-1252 (see the overload below).
void loadDocument(QTextDocument& document, QByteArrayView bytes);

/// Replaces the content of `document` with `bytes`, plain text and RTF's default code page in `codec`.
void loadDocument(QTextDocument& document, QByteArrayView bytes, const TextCodec& codec);

/// Replaces the content of `document` with the RTF document `bytes`: loadDocument() for a caller that has already
/// seen looksLikeRtf(), so that one result is looked at once.
void loadRtf(QTextDocument& document, QByteArrayView bytes, const TextCodec& codec);

// About loadDocument(): `bytes` are shown as RTF when looksLikeRtf(), otherwise as plain
// text whose line ends (CR LF, LF, lone CR) become paragraph breaks, every other byte
// one character of `codec`. It never fails: a broken RTF document shows what could be
// read. It leaves no undo step. Time is linear in the input and memory a small multiple
// of it, whatever the input, and so is the box's layout of the result:
// - plain text is loaded whole and unformatted (the box's own font); a run of over 2000
//   characters without a break opportunity makes the document wrap anywhere;
// - an RTF document keeps every word: sizes, indents and spacing that would make it
//   taller than Qt can lay out (Qt loops past 8,388,607 pixels) are shown smaller, and
//   only a document that is that tall in plain type is shown up to where it would become
//   too tall; the estimate uses the document's text width, which a box sets to its own.
// Neither limit touches a document a word processor or the engine writes for a message.

/// The plain text a box holding `document` reports, equal to QTextEdit::toPlainText().
QString plainText(const QTextDocument& document);

} // namespace quillmark::richtext
