#include "quillmark/richtext/rich_text_reader.h"

#include "quillmark/richtext/cp1252.h"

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
    // The RTF reader is still to come; until then every file loads as plain text.
    document.setPlainText(normalisedLines(bytes));
}

QString plainText(const QTextDocument& document)
{
    return document.toPlainText();
}

} // namespace quillmark::richtext
