/*
 * Passes a box's document changes to the long paste and the subclass hooks, and holds back the
 * user's edits while a part feeds the box. OwnChange sets m_changing, by which the document's
 * signal handler tells whose change it hears. holdEdits() sets m_holder, by which the event filter
 * knows whom to name when it reports a refused key.
 */
#include "boxes/box_feeding.h"

#include "boxes/long_paste.h"
#include "quillmark/richtext/box_text.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace quillmark::frontend {

qreal wrapWidth(QTextEdit& box)
{
    // A viewport of 400 with a hidden bar of 16, margins of 4 and characters 7 wide gives 400 - 16
    // - 8 - 7 = 369.
    int width = box.viewport()->width();
    if (!box.verticalScrollBar()->isVisible())
        width -= box.verticalScrollBar()->sizeHint().width();
    const QTextDocument& document = *box.document();
    const qreal margins = 2 * document.documentMargin();
    const qreal slack = QFontMetricsF(document.defaultFont()).averageCharWidth();
    return std::max<qreal>(width - margins - slack, 40);
}

bool isEditKey(const QKeyEvent& key)
{
    return (!key.text().isEmpty() && key.text().at(0).isPrint()) || key.key() == Qt::Key_Backspace
        || key.key() == Qt::Key_Delete || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter
        || key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Cut) || key.matches(QKeySequence::Undo)
        || key.matches(QKeySequence::Redo);
}

BoxFeed::OwnChange::OwnChange(BoxFeed& feed, Feeding feeding) : m_feed(feed), m_was(feed.m_changing)
{
    m_feed.m_changing = feeding;
}

BoxFeed::OwnChange::~OwnChange()
{
    m_feed.m_changing = m_was;
}

BoxFeed::BoxFeed(QTextEdit& box) : m_box(box), m_paste(std::make_unique<LongPaste>(*this))
{
    box.installEventFilter(this);
    attach();
}

BoxFeed::~BoxFeed()
{
    // What a part still does as it ends (a rich-text load finishing the
    // document) is a change no part hears of.
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
}

void BoxFeed::attach()
{
    // Connecting to the same document twice would make each change heard twice.
    if (m_document == m_box.document())
        return;
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = m_box.document();
    connect(m_document, &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        // Changes from outside the feed carry no value here, so the paste hears of those too.
        const std::optional<Feeding> by = m_changing;
        if (by != Feeding::Paste)
            m_paste->heardChange(position, added);
        heardChange(by, position, added);
    });
    connect(m_document, &QTextDocument::contentsChanged, this, [this] {
        heardChangeWhole();
        m_paste->heardChangeWhole();
    });
}

bool BoxFeed::take(const QString& text)
{
    if (text.size() <= LongPaste::kTakenAtOnce)
        return false;
    endForPaste();
    m_paste->take(text);
    return true;
}

void BoxFeed::dropPaste()
{
    m_paste->drop();
}

CompactText BoxFeed::textAt(int from, int to) const
{
    return richtext::boxText(*m_box.document(), from, to);
}

void BoxFeed::holdEdits(Feeding feeding)
{
    if (m_holder == feeding)
        return;
    // Saved only when nobody holds: on a takeover the box is already read-only by the first hold,
    // and saving that would leave it so for good.
    if (!m_holder)
        m_wasReadOnly = m_box.isReadOnly();
    m_holder = feeding;
    m_box.setReadOnly(true);
}

void BoxFeed::releaseEdits(Feeding feeding)
{
    // If Result took over from Paste, the late release by Paste stops here, and the one by Result
    // restores the box.
    if (m_holder != feeding)
        return;
    m_holder.reset();
    m_box.setReadOnly(m_wasReadOnly);
}

void BoxFeed::heardChange(std::optional<Feeding>, int, int)
{
}

void BoxFeed::heardChangeWhole()
{
}

bool BoxFeed::eventFilter(QObject* watched, QEvent* event)
{
    // The key is only reported, not swallowed: it still reaches the box, whose read-only state
    // refuses the edit.
    if (m_holder && watched == &m_box && event->type() == QEvent::KeyPress
        && isEditKey(*static_cast<QKeyEvent*>(event)))
        emit editRefused(*m_holder);
    return QObject::eventFilter(watched, event);
}

} // namespace quillmark::frontend
