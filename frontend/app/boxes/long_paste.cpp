#include "boxes/long_paste.h"

#include "boxes/box_feeding.h"
#include "boxes/code_page_input.h"
#include "quillmark/richtext/box_layout.h"
#include "quillmark/richtext/box_text.h"

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <utility>

namespace quillmark::frontend {

namespace {

// `text` with every line end as the box's own insertion reads it (CR LF, CR,
// LF and Qt's own ends) made one '\n'.
QString withLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& unit : text) {
        if (unit == u'\r' || richtext::isBoxLineEnd(unit))
            unit = u'\n';
    }
    return text;
}

} // namespace

LongPaste::LongPaste(BoxFeed& owner) : m_feed(owner)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] { feed(kTurnNanoseconds); });
}

// A preparer of a paste dropped may still run: m_preparers waits for it.
LongPaste::~LongPaste() = default;

void LongPaste::setCodePage(const TextCodec& codec, std::function<void(const QString&)> tell)
{
    m_codec = codec;
    m_tell = std::move(tell);
}

void LongPaste::take(const QString& text)
{
    finish();
    m_feed.attach();
    m_feeding = true;
    m_feed.holdEdits(Feeding::Paste);
    m_cursor = m_feed.box().textCursor();
    {
        const BoxFeed::OwnChange own(m_feed, Feeding::Paste);
        m_cursor.beginEditBlock();
        m_cursor.removeSelectedText();
        m_cursor.endEditBlock();
    }
    m_preparing = m_preparers.start(
        [text, codec = m_codec] {
            Prepared prepared;
            QString source = withLineFeeds(text);
            if (codec) {
                source = keptToCodePage(source, *codec, prepared.notice);
                // Every character is now in the page: held as its bytes, in half the memory.
                prepared.text = CompactText(codec->encode(source), *codec);
            } else {
                prepared.text = CompactText(std::move(source));
            }
            return prepared;
        },
        [this](Prepared prepared) {
            m_preparing = 0;
            takePrepared(std::move(prepared));
        });
}

void LongPaste::takePrepared(Prepared prepared)
{
    m_source = std::move(prepared.text);
    if (m_tell)
        m_tell(prepared.notice);
    m_sourcePosition = 0;
    m_given = 0;
    m_insertedEnds.clear();
    m_nextInsertedEnd = 0;
    m_lines = std::make_unique<richtext::DisplayLines>(
        m_source, m_feed.document()->defaultFont(), wrapWidth(m_feed.box()), true, m_insertedEnds);
    feed(kTurnNanoseconds);
}

QString LongPaste::text()
{
    QTextDocument& document = *m_feed.box().document();
    if (!isFeeding())
        return richtext::boxText(document);
    // A text still being made ready is waited for: a job started at once sends all of it.
    static_cast<void>(m_preparers.wait(m_preparing));
    if (!isFeeding())
        return richtext::boxText(document);
    const int at = m_cursor.position();
    QString text = richtext::boxText(document, 0, at);
    m_source.appendTo(text, m_sourcePosition);
    text += richtext::boxText(document, at);
    return text;
}

// Gives the box slices of the text until `budgetNanoseconds` have passed, or
// the text is all in; the first slice joins the step that took the selection out.
void LongPaste::feed(qint64 budgetNanoseconds)
{
    if (!m_lines || m_feed.document() != m_feed.box().document()) {
        finish();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    qint64 spent = 0; // by the last slice
    // A slice starts only if one like the last still ends within the budget.
    while (!m_lines->atEnd() && clock.nsecsElapsed() + spent < budgetNanoseconds) {
        const QString chunk = m_lines->next(m_slice);
        const qint64 before = clock.nsecsElapsed();
        {
            const BoxFeed::OwnChange own(m_feed, Feeding::Paste);
            m_cursor.joinPreviousEditBlock();
            insertChunk(chunk);
            m_cursor.endEditBlock();
        }
        spent = std::max<qint64>(clock.nsecsElapsed() - before, 1);
        const double perCharacter
            = static_cast<double>(spent) / static_cast<double>(std::max<qsizetype>(chunk.size(), 1));
        m_slice = std::clamp<qsizetype>(
            static_cast<qsizetype>(static_cast<double>(kTurnNanoseconds) / 3 / perCharacter), 1024, kTakenAtOnce);
    }
    if (m_lines->atEnd())
        finish();
    else
        m_timer.start();
}

// Inserts what DisplayLines gave: runs of the text, and its block ends, each
// a line end of the text, a layout break in place of a blank, or one inserted.
void LongPaste::insertChunk(const QString& chunk)
{
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < chunk.size(); ++i) {
        if (chunk[i] != QChar(QChar::ParagraphSeparator))
            continue;
        m_cursor.insertText(chunk.mid(runStart, i - runStart));
        m_sourcePosition += i - runStart;
        QTextBlockFormat format;
        const qsizetype boxPosition = m_given + i;
        if (m_nextInsertedEnd < m_insertedEnds.size() && m_insertedEnds[m_nextInsertedEnd] == boxPosition) {
            ++m_nextInsertedEnd;
            format.setProperty(richtext::kLayoutBreakProperty,
                richtext::layoutBreakValue(richtext::LayoutBreak::Inserted, ++m_serial));
        } else {
            // A blank or a tab the end takes the place of, or a line end of the text.
            const QChar replaced = m_source.at(m_sourcePosition);
            if (replaced == u' ' || replaced == u'\t') {
                const auto kind = replaced == u' ' ? richtext::LayoutBreak::Blank : richtext::LayoutBreak::Tab;
                format.setProperty(richtext::kLayoutBreakProperty, richtext::layoutBreakValue(kind, ++m_serial));
            }
            ++m_sourcePosition;
        }
        m_cursor.insertBlock(format);
        runStart = i + 1;
    }
    m_cursor.insertText(chunk.mid(runStart));
    m_sourcePosition += chunk.size() - runStart;
    m_given += chunk.size();
}

void LongPaste::finish()
{
    stop();
    release();
}

// Ends the paste's own part and leaves the box alone: called during a
// document's contentsChange(), when the box's layout has not yet heard of
// the change and neither the box nor a cursor in it may be touched.
void LongPaste::stop()
{
    m_timer.stop();
    if (!m_feeding)
        return;
    m_feeding = false;
    m_releasing = true;
    // A preparer still at work runs on; what it makes is no longer wanted.
    m_preparers.drop(std::exchange(m_preparing, 0));
    m_lines.reset();
    m_source = CompactText();
    m_insertedEnds.clear();
    if (m_feed.document() == m_feed.box().document())
        m_pasteSteps.append(m_feed.document()->availableUndoSteps());
}

// Gives a box that stop() left back to the user: editable again, its cursor
// where a paste leaves it, after what went in.
void LongPaste::release()
{
    if (!std::exchange(m_releasing, false))
        return;
    m_feed.releaseEdits(Feeding::Paste);
    QTextEdit& box = m_feed.box();
    if (m_feed.document() == box.document() && !m_cursor.isNull()) {
        box.setTextCursor(m_cursor);
        box.ensureCursorVisible();
    }
    m_cursor = QTextCursor();
}

void LongPaste::heardChange(int position, int added)
{
    // Before its first long paste, the box holds no mark and no step of one:
    // the changes of a result, slice after slice, cost nothing here.
    if (!m_feeding && m_serial == 0 && m_pasteSteps.isEmpty())
        return;
    // Anything else that changes the box drops the rest of a text going in.
    // The box is given back on the next turn, not from within a signal of
    // the change: even its contentsChanged() can come while the box's own
    // call that made the change (QTextEdit::clear()) is under way.
    if (m_feeding) {
        stop();
        QMetaObject::invokeMethod(this, &LongPaste::release, Qt::QueuedConnection);
    }
    m_changedFrom = m_changedFrom < 0 ? position : std::min(m_changedFrom, position);
    m_changedTo = std::max(m_changedTo, position + added);
    // The undo stack is left alone while the change is under way.
    if (!m_pasteSteps.isEmpty())
        QMetaObject::invokeMethod(this, &LongPaste::dropRedoOfUndonePastes, Qt::QueuedConnection);
}

void LongPaste::heardChangeWhole()
{
    unmarkCopies();
}

void LongPaste::dropRedoOfUndonePastes()
{
    QTextDocument* document = m_feed.document();
    if (document == nullptr)
        return;
    const int steps = document->availableUndoSteps();
    const auto undone = [steps](int step) { return step > steps; };
    if (std::none_of(m_pasteSteps.cbegin(), m_pasteSteps.cend(), undone))
        return;
    m_pasteSteps.removeIf(undone);
    if (document->isRedoAvailable()) {
        document->clearUndoRedoStacks(QTextDocument::RedoStack);
        if (m_tell)
            m_tell(QStringLiteral("A paste this long cannot be redone: paste it again."));
    }
}

// A block split off a block after a layout break (by Enter, or a pasted line
// end) takes that block's format, mark included: the end before it is a line
// end the user gave, and loses the mark, within the step that made it.
void LongPaste::unmarkCopies()
{
    if (m_changedFrom < 0)
        return;
    const int from = std::exchange(m_changedFrom, -1);
    const int to = std::exchange(m_changedTo, -1);
    QTextDocument& document = *m_feed.document();
    QTextBlock block = document.findBlock(from);
    if (!block.isValid())
        return;
    int before = block.blockFormat().intProperty(richtext::kLayoutBreakProperty);
    QList<int> copies;
    for (block = block.next(); block.isValid() && block.position() <= to; block = block.next()) {
        const int mark = block.blockFormat().intProperty(richtext::kLayoutBreakProperty);
        if (mark != 0 && mark == before)
            copies.append(block.position());
        before = mark;
    }
    if (copies.isEmpty())
        return;
    const BoxFeed::OwnChange own(m_feed, Feeding::Paste);
    QTextCursor cursor(&document);
    cursor.joinPreviousEditBlock();
    for (const int position : copies) {
        cursor.setPosition(position);
        QTextBlockFormat format = cursor.blockFormat();
        format.clearProperty(richtext::kLayoutBreakProperty);
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
}

} // namespace quillmark::frontend
