#include "quillmark/richtext/rich_text_reader.h"

#include "break_planner.h"
#include "quillmark/richtext/cp1252.h"
#include "rtf_reader.h"

#include <QFont>
#include <QTextCursor>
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

// The file's text with each line end (CR LF, LF or a lone CR) as a paragraph end, or,
// where the break planner says so, a line separator. All of it: the box's plain text
// is what reaches the clipboard, so nothing is dropped or added.
QString plainTextOf(QByteArrayView bytes)
{
    BreakPlanner breaks(bytes.size());
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\r' || byte == '\n') {
            if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            text.append(breaks.paragraphEnd() ? QChar(u'\n') : QChar(QChar::LineSeparator));
        } else {
            text.append(QChar(cp1252::toUnicode(byte)));
        }
    }
    return text;
}

// Long runs without a break opportunity are wrapped anywhere, which Qt does in linear
// time; other text at word boundaries, as a box does by default. Chosen before the
// layout that the new content causes, so that Qt never wraps a long run word-wise.
void chooseWrapMode(QTextDocument& document, QStringView text)
{
    QTextOption option = document.defaultTextOption();
    const auto mode = BreakPlanner::hasLongUnbrokenRun(text) ? QTextOption::WrapAnywhere
                                                             : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (option.wrapMode() == mode)
        return;
    option.setWrapMode(mode);
    document.setDefaultTextOption(option);
}

} // namespace

void loadDocument(QTextDocument& document, QByteArrayView bytes)
{
    if (!looksLikeRtf(bytes)) {
        const QString text = plainTextOf(bytes);
        chooseWrapMode(document, text);
        document.setPlainText(text);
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
    chooseWrapMode(document, document.toRawText());
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
}

QString plainText(const QTextDocument& document)
{
    return document.toPlainText();
}

} // namespace quillmark::richtext
