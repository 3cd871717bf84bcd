#include "result_feed.h"

#include "box_text.h"

#include "quillmark/codepage/text_codec.h"
#include "quillmark/richtext/rich_text_reader.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QLocale>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <array>
#include <cmath>

namespace quillmark::frontend {

// Turns a plain result into what the box is given, a chunk at a time: the same
// characters, with block ends (U+2029) and line separators (U+2028) where the
// box's layout needs them. Wrapping is worked out as the box does it, greedily
// at blanks with the box's font, so that a block ends where a line would. A
// block end takes the place of a blank, or of a line end, where there is one;
// inside a run without a blank it is an extra character, whose position in
// the box goes into `insertedEnds`.
class DisplayLines {
public:
    DisplayLines(const QString& text, const QFont& font, qreal width, QList<int>& insertedEnds)
        : m_text(text), m_metrics(font), m_width(width), m_joinLines(text.size() > ResultFeed::kShownAtOnce),
          m_insertedEnds(insertedEnds)
    {
        m_advances.fill(-1);
    }

    bool atEnd() const { return m_pos >= m_text.size(); }

    // The next `size` characters or so of what the box is given; whole visual
    // lines of long paragraphs, so that a chunk never ends inside one.
    QString next(qsizetype size)
    {
        QString chunk;
        chunk.reserve(size + 256);
        const qsizetype end = m_text.size();
        while (m_pos < end && chunk.size() < size) {
            if (m_pos > m_paragraphEnd) {
                m_paragraphEnd = m_text.indexOf(u'\n', m_pos);
                if (m_paragraphEnd < 0)
                    m_paragraphEnd = end;
                m_long = m_paragraphEnd - m_pos > ResultFeed::kLongParagraph;
            }
            if (m_pos < m_paragraphEnd) {
                if (m_long) {
                    appendLine(chunk);
                    continue;
                }
                chunk.append(QStringView(m_text).mid(m_pos, m_paragraphEnd - m_pos));
                m_blockChars += m_paragraphEnd - m_pos;
                m_pos = m_paragraphEnd;
            }
            if (m_pos < end) {
                // The paragraph's own end.
                if (!m_joinLines || m_blockChars >= ResultFeed::kBlockChars || m_blockLines >= ResultFeed::kBlockLines)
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

private:
    qreal advance(QChar character)
    {
        if (character.unicode() >= m_advances.size())
            return m_metrics.horizontalAdvance(character);
        qreal& cached = m_advances[character.unicode()];
        if (cached < 0)
            cached
                = character == u'\t' ? 8 * m_metrics.horizontalAdvance(u' ') : m_metrics.horizontalAdvance(character);
        return cached;
    }

    void endBlock(QString& chunk)
    {
        chunk.append(QChar(QChar::ParagraphSeparator));
        m_blockChars = 0;
        m_blockLines = 0;
    }

    // One visual line of a long paragraph: up to the last blank that fits
    // (blanks at the end of a line hang past the edge, as the box lets them),
    // or, in a run without one, up to the last character that fits.
    void appendLine(QString& chunk)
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
            chunk.append(QStringView(m_text).mid(m_pos, i - m_pos));
            m_blockChars += i - m_pos;
            m_pos = i;
            return;
        }
        const qsizetype next = blank >= m_pos ? blank + 1 : i;
        m_blockChars += next - m_pos;
        if (m_blockChars < ResultFeed::kBlockChars) {
            // The box wraps here by itself.
            chunk.append(QStringView(m_text).mid(m_pos, next - m_pos));
        } else {
            // The blank, if any, gives its place to the block's end.
            chunk.append(QStringView(m_text).mid(m_pos, (blank >= m_pos ? blank : i) - m_pos));
            if (blank < m_pos)
                m_insertedEnds.append(static_cast<int>(i + m_insertedEnds.size()));
            endBlock(chunk);
        }
        m_pos = next;
    }

    const QString& m_text;
    QFontMetricsF m_metrics;
    qreal m_width;
    bool m_joinLines;
    QList<int>& m_insertedEnds;
    std::array<qreal, 256> m_advances{};
    qsizetype m_pos = 0;
    qsizetype m_paragraphEnd = -1;
    bool m_long = false;
    qsizetype m_blockChars = 0;
    int m_blockLines = 0;
};

namespace {

constexpr qint64 kTurnNanoseconds = 12'000'000;

// The width the box wraps its lines at, with the vertical scroll bar that a
// result long enough to matter brings, less a character's width so that Qt's
// own measure, which rounds differently, never wraps a line sooner.
qreal wrapWidth(QTextEdit& box)
{
    int width = box.viewport()->width();
    if (!box.verticalScrollBar()->isVisible())
        width -= box.verticalScrollBar()->sizeHint().width();
    const QTextDocument& document = *box.document();
    const qreal margins = 2 * document.documentMargin();
    const qreal slack = QFontMetricsF(document.defaultFont()).averageCharWidth();
    return std::max<qreal>(width - margins - slack, 40);
}

} // namespace

ResultFeed& ResultFeed::of(QTextEdit& box)
{
    if (auto* feed = box.findChild<ResultFeed*>(QString(), Qt::FindDirectChildrenOnly))
        return *feed;
    return *new ResultFeed(box);
}

const ResultFeed* ResultFeed::find(const QTextEdit& box)
{
    return box.findChild<ResultFeed*>(QString(), Qt::FindDirectChildrenOnly);
}

ResultFeed::ResultFeed(QTextEdit& box) : QObject(&box), m_box(box), m_page(box)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] { feed(kTurnNanoseconds, 1); });
}

ResultFeed::~ResultFeed() = default;

void ResultFeed::attach()
{
    if (m_document == m_box.document())
        return;
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = m_box.document();
    connect(m_document, &QTextDocument::contentsChange, this, [this] {
        if (!m_inserting)
            documentChanged();
    });
}

void ResultFeed::showPlain(QString text)
{
    attach();
    finish();
    QTextDocument& document = *m_document;
    m_text = std::move(text);
    m_exact = true;
    m_rich = false;
    m_insertedEnds.clear();
    m_shownEnd = 0;
    m_undo = document.isUndoRedoEnabled();
    m_inserting = true;
    // As in setPlainText(): no undo step, the box's default wrapping.
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    m_inserting = false;
    m_page.setRichText(false);
    m_lines = std::make_unique<DisplayLines>(m_text, document.defaultFont(), wrapWidth(m_box), m_insertedEnds);
    m_lineHeight = std::max<qreal>(QFontMetricsF(document.defaultFont()).lineSpacing(), 1);
    feed(kTurnNanoseconds, kShownAtOnce);
}

void ResultFeed::showRichText(QByteArrayView bytes, const TextCodec& codec)
{
    attach();
    finish();
    m_text = QString();
    m_exact = false;
    m_rich = true;
    m_insertedEnds.clear();
    m_inserting = true;
    richtext::loadRtf(*m_document, bytes, codec);
    m_inserting = false;
    m_page.setRichText(true);
}

void ResultFeed::clear()
{
    m_box.clear();
    m_rich = false;
    m_page.setRichText(false);
}

QString ResultFeed::text() const
{
    if (m_exact)
        return m_text;
    return boxText(*m_box.document());
}

QString ResultFeed::textAt(int from, int to) const
{
    if (!m_exact)
        return boxText(*m_box.document(), from, to);
    if (from >= to)
        return QString();
    const qsizetype start = resultPosition(std::min(from, m_shownEnd));
    const qsizetype end = to >= m_shownEnd ? m_text.size() : resultPosition(to);
    return m_text.mid(start, end - start);
}

qsizetype ResultFeed::resultPosition(int position) const
{
    const auto before = std::lower_bound(m_insertedEnds.cbegin(), m_insertedEnds.cend(), position);
    return position - (before - m_insertedEnds.cbegin());
}

// Gives the box slices of the result until `budgetNanoseconds` have passed and
// at least `atLeast` characters went in, or the result is all in.
void ResultFeed::feed(qint64 budgetNanoseconds, qsizetype atLeast)
{
    if (!m_lines || m_document != m_box.document()) {
        finish();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    qsizetype given = 0;
    QAbstractTextDocumentLayout& layout = *m_document->documentLayout();
    while (!m_lines->atEnd() && (given < atLeast || clock.nsecsElapsed() < budgetNanoseconds)) {
        const qreal room = kTallest - layout.documentSize().height();
        const auto fits = static_cast<qsizetype>(std::max<qreal>(room / (2 * m_lineHeight), 0));
        if (fits < 1)
            break;
        const QString chunk = m_lines->next(std::min(m_slice, fits));
        const qint64 before = clock.nsecsElapsed();
        m_inserting = true;
        QTextCursor cursor(m_document);
        // Positions, not moves, inside an edit block: a move would lay out the
        // paragraph it starts in; the layout of the new text happens once, at its end.
        cursor.beginEditBlock();
        cursor.setPosition(m_document->characterCount() - 1);
        cursor.insertText(chunk);
        cursor.endEditBlock();
        m_inserting = false;
        m_shownEnd = m_document->characterCount() - 1;
        given += chunk.size();
        // The next slice sized to take about a third of a turn.
        const qint64 spent = std::max<qint64>(clock.nsecsElapsed() - before, 1);
        const double perCharacter
            = static_cast<double>(spent) / static_cast<double>(std::max<qsizetype>(chunk.size(), 1));
        m_slice = std::clamp<qsizetype>(
            static_cast<qsizetype>(static_cast<double>(kTurnNanoseconds) / 3 / perCharacter), 1024, kMaxSlice);
    }
    if (m_lines->atEnd()) {
        finish();
    } else if (layout.documentSize().height() + 2 * m_lineHeight > kTallest) {
        sayWhereTheBoxEnds();
        finish();
    } else {
        m_timer.start();
    }
}

// A last line, set apart from the result, tells the user that the box shows
// only the first part of it and how to have all of it.
void ResultFeed::sayWhereTheBoxEnds()
{
    const QStringView shown = QStringView(m_text).left(resultPosition(m_shownEnd));
    const qsizetype lines = m_text.count(u'\n') + (m_text.endsWith(u'\n') ? 0 : 1);
    const qsizetype shownLines = shown.count(u'\n');
    const QLocale locale;
    QString notice = shownLines > 0 ? QStringLiteral("The box shows the first %1 of the result's %2 lines.")
                                          .arg(locale.toString(shownLines), locale.toString(lines))
                                    : QStringLiteral("The box shows the first %1 of the result's %2 characters.")
                                          .arg(locale.toString(shown.size()), locale.toString(m_text.size()));
    notice += QStringLiteral(" Select All and Copy give the whole result.");
    QTextCharFormat look;
    look.setFontItalic(true);
    m_inserting = true;
    QTextCursor cursor(m_document);
    cursor.beginEditBlock();
    cursor.setPosition(m_document->characterCount() - 1);
    cursor.insertBlock();
    cursor.insertText(notice, look);
    cursor.endEditBlock();
    m_inserting = false;
}

void ResultFeed::finish()
{
    m_timer.stop();
    if (!m_lines)
        return;
    m_lines.reset();
    if (m_document)
        m_document->setUndoRedoEnabled(m_undo);
}

void ResultFeed::documentChanged()
{
    finish();
    m_exact = false;
    m_text = QString();
    m_insertedEnds.clear();
}

} // namespace quillmark::frontend
