#include "quillmark/richtext/box_layout.h"

#include <QArrayData>
#include <QtGlobal>

#include <cmath>
#include <utility>

namespace quillmark::richtext {

namespace {

// What the sizes of blocks rest on: facts of Qt 6.4 that no public interface states.
// QTextEngine keeps a block's visual lines in a QList<QScriptLine>
// (QScriptLineArray, qtextengine_p.h), one QScriptLine of 44 bytes a line; a
// QList's data is a QArrayData header of 16 bytes, then its elements; appended to,
// a QList grows to the next power of two bytes (QArrayData::allocate with
// AllocationOption::Grow). The header's size is checked here against QtCore's
// public header, and the growth is measured by box_layout_test; QScriptLine's size
// is private, so the version it was read from is pinned: for another Qt, read it
// from qtextengine_p.h again, and change kLineBytes and this check.
constexpr qsizetype kListHeaderBytes = 16;
constexpr qsizetype kLineBytes = 44; // sizeof(QScriptLine), Qt 6.4
static_assert(QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) && QT_VERSION < QT_VERSION_CHECK(6, 5, 0),
    "kLineBytes is sizeof(QScriptLine) in Qt 6.4: check it against this Qt's qtextengine_p.h");
static_assert(sizeof(QArrayData) == kListHeaderBytes);
static_assert((8192 - kListHeaderBytes) / kLineBytes == kFullLines);

} // namespace

int lineListRoom(int lines)
{
    qsizetype bytes = 64;
    while ((bytes - kListHeaderBytes) / kLineBytes < lines)
        bytes *= 2;
    return static_cast<int>((bytes - kListHeaderBytes) / kLineBytes);
}

DisplayLines::DisplayLines(CompactText text, const QFont& font, qreal width, bool joinLines, QList<int>& insertedEnds)
    : m_text(std::move(text)), m_metrics(font), m_width(width), m_joinLines(joinLines), m_insertedEnds(insertedEnds)
{
    m_advances.fill(-1);
    startParagraph(0);
    if (!m_long)
        m_blockLines = m_paragraphLines;
}

QString DisplayLines::next(qsizetype size)
{
    QString chunk;
    chunk.reserve(size + 256);
    const qsizetype end = m_text.size();
    while (m_pos < end && (chunk.size() < size || !chunk.endsWith(QChar(QChar::ParagraphSeparator)))) {
        if (m_pos < m_paragraphEnd) {
            if (m_long) {
                appendLine(chunk);
                continue;
            }
            m_text.appendTo(chunk, m_pos, m_paragraphEnd - m_pos);
            m_blockChars += m_paragraphEnd - m_pos;
            m_pos = m_paragraphEnd;
        }
        if (m_pos < end) {
            // The paragraph's own end, where the next one decides whether it
            // shares the block.
            startParagraph(++m_pos);
            if (!m_joinLines || m_blockSeparators >= kBlockLines || blockFullBefore(m_paragraphLines))
                endBlock(chunk);
            else {
                chunk.append(QChar(QChar::LineSeparator));
                ++m_blockSeparators;
            }
            if (!m_long)
                m_blockLines += m_paragraphLines;
        }
    }
    return chunk;
}

qreal DisplayLines::advance(QChar character)
{
    if (character.unicode() >= m_advances.size())
        return m_metrics.horizontalAdvance(character);
    qreal& cached = m_advances[character.unicode()];
    if (cached < 0)
        cached = m_metrics.horizontalAdvance(character);
    return cached;
}

// Finds the paragraph that starts at `at`, and the visual lines it takes if it is
// given whole. Only blocks that join lines need that count; a long paragraph counts
// its lines as it is given.
void DisplayLines::startParagraph(qsizetype at)
{
    m_paragraphEnd = m_text.indexOf(u'\n', at);
    if (m_paragraphEnd < 0)
        m_paragraphEnd = m_text.size();
    m_long = m_paragraphEnd - at > kLongParagraph;
    m_paragraphLines = m_joinLines && !m_long ? lineCount(at, m_paragraphEnd) : 1;
}

int DisplayLines::lineCount(qsizetype from, qsizetype to)
{
    int lines = 1;
    for (qsizetype pos = from;;) {
        qsizetype blank = -1;
        const qsizetype wrap = wrapAt(pos, to, blank);
        if (wrap == to)
            return lines;
        pos = blank >= pos ? blank + 1 : wrap;
        ++lines;
    }
}

// Where the visual line that starts at `from` wraps, in a paragraph that ends at
// `to`: at the first character past the width that is not a blank (blanks and tabs at
// the end of a line hang past the edge, as the box lets them), or at `to`. `blank` is
// the line's last blank or tab before that, if any.
qsizetype DisplayLines::wrapAt(qsizetype from, qsizetype to, qsizetype& blank)
{
    qreal x = 0;
    qsizetype i = from;
    for (; i < to; ++i) {
        const QChar character = m_text.at(i);
        if (character == u'\t') {
            // To the next tab stop; at the end of a line it hangs past the
            // edge, as a blank does (so the box lays it out, measured by
            // box_layout_test).
            x = (std::floor(x / kTabStop) + 1) * kTabStop;
            blank = i;
            continue;
        }
        x += advance(character);
        if (character == u' ')
            blank = i;
        else if (x > m_width && i > from)
            break;
    }
    return i;
}

// Whether the block ends before `lines` more visual lines: where they would need a
// larger list, once the block has its characters or they would take it past a full
// list of kFullLines.
bool DisplayLines::blockFullBefore(int lines) const
{
    if (m_blockChars < kBlockChars && m_blockLines + lines <= kFullLines)
        return false;
    return m_blockLines + lines > lineListRoom(m_blockLines);
}

void DisplayLines::endBlock(QString& chunk)
{
    chunk.append(QChar(QChar::ParagraphSeparator));
    m_blockChars = 0;
    m_blockLines = 0;
    m_blockSeparators = 0;
}

// One visual line of a long paragraph: up to the last blank that fits, or, in a run
// without one, up to the last character that fits.
void DisplayLines::appendLine(QString& chunk)
{
    qsizetype blank = -1;
    const qsizetype i = wrapAt(m_pos, m_paragraphEnd, blank);
    ++m_blockLines;
    if (i == m_paragraphEnd) {
        m_text.appendTo(chunk, m_pos, i - m_pos);
        m_blockChars += i - m_pos;
        m_pos = i;
        return;
    }
    const qsizetype next = blank >= m_pos ? blank + 1 : i;
    m_blockChars += next - m_pos;
    if (!blockFullBefore(1)) {
        // The box wraps here by itself.
        m_text.appendTo(chunk, m_pos, next - m_pos);
    } else {
        // The blank, if any, gives its place to the block's end.
        m_text.appendTo(chunk, m_pos, (blank >= m_pos ? blank : i) - m_pos);
        if (blank < m_pos)
            m_insertedEnds.append(static_cast<int>(i + m_insertedEnds.size()));
        endBlock(chunk);
    }
    m_pos = next;
}

} // namespace quillmark::richtext
