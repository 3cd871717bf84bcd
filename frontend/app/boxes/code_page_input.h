#pragma once

#include <QString>

#include <functional>

class QLineEdit;
class QTextEdit;

namespace quillmark {
class TextCodec;
}

// What the user gives the window is shown as the engine will get it. The
// transfer files hold one byte per character, in the code page of the
// window's codec, and a character that page cannot hold is written as '?'.
// So such a character becomes '?' in the field the moment it comes in
// (typed, pasted, dropped, or given by an input method), as it does in a
// single-byte text field, and a notice names the characters that were
// replaced; for a hidden key it only says that some were. Text in the code
// page is left exactly as it comes. Accents given apart from their letters
// (as text from macOS comes) are first put together with them, so that a
// letter the page holds whole stays a letter.
//
// `tell` is given the notice after each change that replaced characters, and
// an empty text after each change that replaced none.
namespace quillmark::frontend {

// Makes `field` the key field: one line in the code page of `codec`. What
// comes in ends at its first line end (CR, LF or CR LF), since a key is one
// line and a single-line field takes a pasted text's first line; characters
// outside the page become '?'. Input changed so clears the field's undo
// history, which Qt starts anew for a text it is handed back changed.
void makeKeyField(QLineEdit& field, const TextCodec& codec, std::function<void(const QString&)> tell);

// Keeps every change to the text of `box` to the code page of `codec`:
// characters outside it become '?', within the undo step of the change.
void keepToCodePage(QTextEdit& box, const TextCodec& codec, std::function<void(const QString&)> tell);

// A plain text with '\n' line ends as keepToCodePage() leaves it once it is in
// a box: each line that holds characters outside the code page of `codec`
// composed, then those characters made '?'. `notice` is given the notice of
// which were replaced, or an empty text.
[[nodiscard]] QString keptToCodePage(const QString& text, const TextCodec& codec, QString& notice);

} // namespace quillmark::frontend
