#include "boxes/result_feed.h"

#include "boxes/box_feeding.h"
#include "quillmark/codepage/text_codec.h"
#include "quillmark/richtext/box_layout.h"
#include "quillmark/richtext/box_text.h"
#include "quillmark/richtext/rich_text_reader.h"

#include <QAbstractTextDocumentLayout>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QLocale>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <chrono>
#include <utility>

namespace quillmark::frontend {

ResultFeed::ResultFeed(QTextEdit& box) : BoxFeed(box), m_page(box)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_richLoad)
            readRichTextPart();
        else
            feed(kTurnNanoseconds, 1);
    });
}

ResultFeed::~ResultFeed()
{
    // A rich-text load ended by its loader's destruction finishes the
    // document, a change this feed no longer hears of.
    if (document() != nullptr)
        disconnect(document(), nullptr, this, nullptr);
}

void ResultFeed::heardChange(std::optional<Feeding> by, int, int)
{
    if (by != Feeding::Result && m_gaveResult)
        documentChanged();
}

void ResultFeed::endForPaste()
{
    stopRichText();
    finish();
}

void ResultFeed::showPlain(CompactText text)
{
    stopRichText();
    dropPaste();
    attach();
    finish();
    m_gaveResult = true;
    QTextDocument& document = *this->document();
    m_text = std::move(text);
    m_exact = true;
    m_rich = false;
    m_insertedEnds.clear();
    m_shownEnd = 0;
    m_undo = document.isUndoRedoEnabled();
    {
        const OwnChange own(*this, Feeding::Result);
        // As in setPlainText(): no undo step, the box's default wrapping.
        document.setUndoRedoEnabled(false);
        document.clear();
        QTextOption option = document.defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document.setDefaultTextOption(option);
    }
    m_page.setRichText(false);
    m_lines = std::make_unique<richtext::DisplayLines>(
        m_text, document.defaultFont(), wrapWidth(box()), m_text.size() > kShownAtOnce, m_insertedEnds);
    m_lineHeight = std::max<qreal>(QFontMetricsF(document.defaultFont()).lineSpacing(), 1);
    // A larger result starts as it goes on, a turn's worth at a time: its
    // first slices fill the box's view many times over.
    feed(kTurnNanoseconds, m_text.size() > kShownAtOnce ? 1 : kShownAtOnce);
}

void ResultFeed::showRichText(QByteArray bytes, const TextCodec& codec, std::function<void(bool whole)> then)
{
    stopRichText();
    dropPaste();
    attach();
    finish();
    m_gaveResult = true;
    m_text = CompactText();
    m_exact = false;
    m_rich = true;
    m_insertedEnds.clear();
    m_richBytes = std::move(bytes);
    {
        const OwnChange own(*this, Feeding::Result);
        m_richLoad = std::make_unique<richtext::DocumentLoader>(*document(), m_richBytes, codec);
    }
    m_page.setRichText(true);
    m_then = std::move(then);
    m_richBudget = kTurnNanoseconds / 4;
    readRichTextPart();
}

// Reads a part of a rich-text result into the box: reading for m_richBudget,
// then the box lays out what was read. The next part's budget is sized so that
// the two take about a turn (kTurnNanoseconds).
void ResultFeed::readRichTextPart()
{
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    {
        const OwnChange own(*this, Feeding::Result);
        done = m_richLoad->step(QDeadlineTimer(std::chrono::nanoseconds(m_richBudget)));
    }
    if (done) {
        dropRichText();
        if (auto then = std::exchange(m_then, nullptr))
            then(true);
        return;
    }
    const double spent = static_cast<double>(std::max<qint64>(clock.nsecsElapsed(), 1));
    const double share = static_cast<double>(kTurnNanoseconds) / spent;
    m_richBudget = std::clamp<qint64>(
        static_cast<qint64>(static_cast<double>(m_richBudget) * share), kTurnNanoseconds / 24, kTurnNanoseconds);
    holdEdits(Feeding::Result);
    m_timer.start();
}

void ResultFeed::stopRichText()
{
    dropRichText();
    if (auto then = std::exchange(m_then, nullptr))
        then(false);
}

void ResultFeed::dropRichText()
{
    if (!m_richLoad)
        return;
    m_timer.stop();
    releaseEdits(Feeding::Result);
    // The loader finishes the document as far as it was read: the feed's own change.
    const OwnChange own(*this, Feeding::Result);
    m_richLoad.reset();
    m_richBytes = QByteArray();
}

void ResultFeed::clear()
{
    stopRichText();
    // Ended before the box is cleared: during clear()'s change the box and
    // its layout may not be touched, and the feed would give the box back.
    finish();
    dropPaste();
    box().clear();
    m_rich = false;
    m_page.setRichText(false);
}

CompactText ResultFeed::text() const
{
    if (m_exact)
        return m_text;
    return richtext::boxText(*box().document());
}

CompactText ResultFeed::textAt(int from, int to) const
{
    if (!m_exact)
        return richtext::boxText(*box().document(), from, to);
    if (from >= to)
        return CompactText();
    const qsizetype start = resultPosition(std::min(from, m_shownEnd));
    const qsizetype end = to >= m_shownEnd ? m_text.size() : resultPosition(to);
    return m_text.part(start, end - start);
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
    QTextDocument* document = this->document();
    if (!m_lines || document != box().document()) {
        finish();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    qsizetype given = 0;
    qint64 spent = 0; // by the last slice
    QAbstractTextDocumentLayout& layout = *document->documentLayout();
    // A slice starts only if one like the last still ends within the budget.
    while (!m_lines->atEnd() && (given < atLeast || clock.nsecsElapsed() + spent < budgetNanoseconds)) {
        const qreal room = richtext::kTallestBox - layout.documentSize().height();
        const auto fits = static_cast<qsizetype>(std::max<qreal>(room / (2 * m_lineHeight), 0));
        if (fits < 1)
            break;
        const QString chunk = m_lines->next(std::min(m_slice, fits));
        const qint64 before = clock.nsecsElapsed();
        {
            const OwnChange own(*this, Feeding::Result);
            QTextCursor cursor(document);
            // Positions, not moves, inside an edit block: a move would lay out the
            // paragraph it starts in; the layout of the new text happens once, at its end.
            cursor.beginEditBlock();
            cursor.setPosition(document->characterCount() - 1);
            cursor.insertText(chunk);
            cursor.endEditBlock();
        }
        m_shownEnd = document->characterCount() - 1;
        given += chunk.size();
        // The next slice sized to take about a third of a turn.
        spent = std::max<qint64>(clock.nsecsElapsed() - before, 1);
        const double perCharacter
            = static_cast<double>(spent) / static_cast<double>(std::max<qsizetype>(chunk.size(), 1));
        m_slice = std::clamp<qsizetype>(
            static_cast<qsizetype>(static_cast<double>(kTurnNanoseconds) / 3 / perCharacter), 1024, kMaxSlice);
    }
    if (m_lines->atEnd()) {
        finish();
    } else if (layout.documentSize().height() + 2 * m_lineHeight > richtext::kTallestBox) {
        sayWhereTheBoxEnds();
        finish();
    } else {
        holdEdits(Feeding::Result);
        m_timer.start();
    }
}

// The notice line, not the box, which holds the result and nothing else,
// tells the user that the box shows only the first part of it and how to
// have all of it.
void ResultFeed::sayWhereTheBoxEnds()
{
    const qsizetype shown = resultPosition(m_shownEnd);
    const bool lastLineEnded = !m_text.isEmpty() && m_text.at(m_text.size() - 1) == u'\n';
    const qsizetype lines = m_text.count(u'\n') + (lastLineEnded ? 0 : 1);
    const qsizetype shownLines = m_text.count(u'\n', 0, shown);
    const QLocale locale;
    QString notice = shownLines > 0 ? QStringLiteral("The box shows the first %1 of the result's %2 lines.")
                                          .arg(locale.toString(shownLines), locale.toString(lines))
                                    : QStringLiteral("The box shows the first %1 of the result's %2 characters.")
                                          .arg(locale.toString(shown), locale.toString(m_text.size()));
    notice += QStringLiteral(" Select All, then Copy, on the box's context menu copy all of it.");
    emit shownInPart(notice);
}

void ResultFeed::finish()
{
    m_timer.stop();
    releaseEdits(Feeding::Result);
    if (!m_lines)
        return;
    m_lines.reset();
    if (document() != nullptr)
        document()->setUndoRedoEnabled(m_undo);
}

void ResultFeed::documentChanged()
{
    stopRichText();
    finish();
    m_exact = false;
    m_text = CompactText();
    m_insertedEnds.clear();
    emit changedElsewhere();
}

} // namespace quillmark::frontend
