#pragma once

#include "quillmark/codepage/text_codec.h"

#include <QString>
#include <QTextCharFormat>

#include <functional>

class QLineEdit;
class QTextEdit;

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

// Keeps every change to the text of a box to the code page of `codec`:
// characters outside it become '?', within the undo step of the change. The
// box's feed (InputFeed) tells it of the changes: each change that is to be
// kept, during the change (noteChange()); and every change once it is whole
// (keepChange()), when the document may be edited again.
class CodePageKeeper {
public:
    CodePageKeeper(QTextEdit& box, const TextCodec& codec, std::function<void(const QString&)> tell);

    void noteChange(int position, int added);
    void keepChange();

private:
    struct Piece {
        int position;
        int length; // in the box
        QString text; // its letters and accents put together
        QTextCharFormat look;
    };

    QTextEdit& m_box;
    TextCodec m_codec;
    std::function<void(const QString&)> m_tell;
    // The range changed since the last change was kept.
    int m_from = -1;
    int m_to = -1;
    bool m_replacing = false;
};

// A plain text with '\n' line ends as a box kept to the code page (CodePageKeeper)
// holds it: each line that holds characters outside the code page of `codec`
// composed, then those characters made '?'. `notice` is given the notice of
// which were replaced, or an empty text.
[[nodiscard]] QString keptToCodePage(const QString& text, const TextCodec& codec, QString& notice);

} // namespace quillmark::frontend
