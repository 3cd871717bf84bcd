#include "result_text.h"

#include "quillmark/richtext/cp1252.h"

#include <QTextDocument>

namespace quillmark::frontend {

QString plainResultText(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    const char* in = bytes.data();
    const char* const end = in + bytes.size();
    while (in != end) {
        const auto byte = static_cast<unsigned char>(*in++);
        if (byte == '\r') {
            if (in != end && *in == '\n')
                ++in;
            *out++ = u'\n';
        } else {
            *out++ = QChar(cp1252::toUnicode(byte));
        }
    }
    text.truncate(out - text.constData());
    return text;
}

QString documentText(const QTextDocument& document)
{
    QString text = document.toRawText();
    for (QChar& character : text) {
        switch (character.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xFDD0: // the start of a frame
        case 0xFDD1: // the end of a frame
            character = u'\n';
            break;
        default:
            break;
        }
    }
    return text;
}

} // namespace quillmark::frontend
