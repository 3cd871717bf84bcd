#include "quillmark/richtext/rich_text_reader.h"

#include "quillmark/richtext/cp1252.h"
#include "rtf_reader.h"

#include <QTextCursor>
#include <QTextDocument>

namespace quillmark::richtext {

bool looksLikeRtf(QByteArrayView bytes)
{
    return bytes.startsWith("{\\rtf");
}

namespace {

// CR LF, LF and a lone CR each end one line.
QString normalisedLines(QByteArrayView bytes)
{
    QString text = cp1252::decode(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

void loadDocument(QTextDocument& document, QByteArrayView bytes)
{
    if (!looksLikeRtf(bytes)) {
        document.setPlainText(normalisedLines(bytes));
        return;
    }
    // Loading replaces the content the way setPlainText() does: no undo step is kept
    // (it would hold a second copy of everything), and a box showing the document is
    // told of the change once, at the end, instead of once for every run of text.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    readRtf(cursor, bytes);
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
}

QString plainText(const QTextDocument& document)
{
    return document.toPlainText();
}

} // namespace quillmark::richtext
