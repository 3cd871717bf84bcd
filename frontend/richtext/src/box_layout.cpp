#include "quillmark/richtext/box_layout.h"

#include <utility>

namespace quillmark::richtext {

DisplayLines::DisplayLines(CompactText text, const QFont& font, qreal width, bool joinLines, QList<int>& insertedEnds)
    : m_text(std::move(text)), m_metrics(font), m_width(width), m_joinLines(joinLines), m_insertedEnds(insertedEnds)
{
    m_advances.fill(-1);
}

QString DisplayLines::next(qsizetype size)
{
    QString chunk;
    chunk.reserve(size + 256);
    const qsizetype end = m_text.size();
    while (m_pos < end && chunk.size() < size) {
        if (m_pos > m_paragraphEnd) {
            m_paragraphEnd = m_text.indexOf(u'\n', m_pos);
            if (m_paragraphEnd < 0)
                m_paragraphEnd = end;
            m_long = m_paragraphEnd - m_pos > kLongParagraph;
        }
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
            // The paragraph's own end.
            if (!m_joinLines || m_blockChars >= kBlockChars || m_blockLines >= kBlockLines)
                endBlock(chunk);
            else {
                chunk.append(QChar(QChar::LineSeparator));
                ++m_blockLines;
            }
            ++m_pos;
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
        cached = character == u'\t' ? 8 * m_metrics.horizontalAdvance(u' ') : m_metrics.horizontalAdvance(character);
    return cached;
}

void DisplayLines::endBlock(QString& chunk)
{
    chunk.append(QChar(QChar::ParagraphSeparator));
    m_blockChars = 0;
    m_blockLines = 0;
}

// One visual line of a long paragraph: up to the last blank that fits (blanks at the
// end of a line hang past the edge, as the box lets them), or, in a run without one,
// up to the last character that fits.
void DisplayLines::appendLine(QString& chunk)
{
    qreal x = 0;
    qsizetype blank = -1;
    qsizetype i = m_pos;
    for (; i < m_paragraphEnd; ++i) {
        const QChar character = m_text.at(i);
        x += advance(character);
        if (character == u' ')
            blank = i;
        else if (x > m_width && i > m_pos)
            break;
    }
    if (i == m_paragraphEnd) {
        m_text.appendTo(chunk, m_pos, i - m_pos);
        m_blockChars += i - m_pos;
        m_pos = i;
        return;
    }
    const qsizetype next = blank >= m_pos ? blank + 1 : i;
    m_blockChars += next - m_pos;
    if (m_blockChars < kBlockChars) {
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
