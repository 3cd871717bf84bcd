#pragma once

#include <QByteArrayView>
#include <QString>

namespace quillmark {
class TextCodec;
}

// The exact text of a result: what a job hands to Textclip and the clipboard.
namespace quillmark::frontend {

// The characters of a result file that is not rich text: one character of
// `codec` per byte, each line end (CR LF, LF or a lone CR) as one '\n'.
// These are the characters the result box shows for such a file.
QString plainResultText(QByteArrayView bytes, const TextCodec& codec);

} // namespace quillmark::frontend
