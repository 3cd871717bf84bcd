#include "quillmark/richtext/rich_text_reader.h"

#include "quillmark/richtext/cp1252.h"
#include "break_planner.h"
#include "height_guard.h"
#include "rtf_reader.h"

#include <QTextCursor>
#include <QFont>
#include <QTextDocument>

#include <algorithm>

namespace quillmark::richtext {

bool looksLikeRtf(QByteArrayView bytes)
{
    return bytes.startsWith("{\\rtf");
}

namespace {

// The width the document is laid out at: a box sets it to its own width.
double layoutWidth(const QTextDocument& document)
{
    return document.textWidth() - 2 * document.documentMargin();
}

// The height of one em of the document's own font, which plain text is shown in.
double emOf(const QTextDocument& document)
{
    const QFont font = document.defaultFont();
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return std::max(font.pointSizeF(), 1.0) * HeightGuard::pixelsPerPoint;
}

// The file's text with each line end (CR LF, LF or a lone CR) as a paragraph end, or,
// where the break planner says so, a line separator; as much of it as the height
// guard lets through.
QString plainTextOf(QByteArrayView bytes, double em, double width)
{
    BreakPlanner breaks(bytes.size());
    HeightGuard height(width);
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\r' || byte == '\n') {
            breaks.breakBefore(u'\n');
            if (!height.endLine(em))
                break;
            if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            text.append(breaks.paragraphEnd() ? QChar(u'\n') : QChar(QChar::LineSeparator));
        } else {
            const char16_t character = cp1252::toUnicode(byte);
            if (breaks.breakBefore(character)) {
                if (!height.addCharacter(BreakPlanner::breakOpportunity, em))
                    break;
                text.append(QChar(BreakPlanner::breakOpportunity));
            }
            if (!height.addCharacter(character, em))
                break;
            text.append(QChar(character));
        }
    }
    return text;
}

} // namespace

void loadDocument(QTextDocument& document, QByteArrayView bytes)
{
    if (!looksLikeRtf(bytes)) {
        document.setPlainText(plainTextOf(bytes, emOf(document), layoutWidth(document)));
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
    readRtf(cursor, bytes, layoutWidth(document));
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
}

QString plainText(const QTextDocument& document)
{
    return document.toPlainText();
}

} // namespace quillmark::richtext
