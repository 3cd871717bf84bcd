#pragma once

#include <QString>

class QTextDocument;

namespace quillmark::frontend {

// The text a box holds, character for character, with '\n' for each of Qt's
// own line and paragraph ends (paragraph separator, line separator, frame
// boundary). Unlike QTextDocument::toPlainText() it keeps no-break spaces:
// every character the user typed, pasted or was shown comes back as it is.
[[nodiscard]] QString boxText(const QTextDocument& document);

} // namespace quillmark::frontend
