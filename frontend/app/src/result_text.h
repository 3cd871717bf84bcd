#pragma once

#include <QByteArrayView>
#include <QString>

// The exact text of a result: what a job hands to Textclip and the clipboard.
namespace quillmark::frontend {

// The characters of a result file that is not rich text: one Windows-1252
// character per byte, each line end (CR LF, LF or a lone CR) as one '\n'.
// These are the characters the result box shows for such a file.
QString plainResultText(QByteArrayView bytes);

} // namespace quillmark::frontend
