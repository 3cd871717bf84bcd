#pragma once

#include "quillmark/codepage/compact_text.h"
#include "quillmark/codepage/text_codec.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;
class QTextDocument;
class QTextEdit;
class QThread;

namespace quillmark::richtext {
class DisplayLines;
}

namespace quillmark::frontend {

// Takes a large text given to a box (a paste, a drop, the selection pasted
// with the middle button) without holding up the window.
//
// Qt lays out a box's document a paragraph at a time, in time that grows with
// the paragraph's length, and lays all of a change out before the next event:
// ten megabytes of numbers, one paragraph, froze the window for thirteen
// seconds, and as long again when the box's scroll bar came and the width
// changed. So a text longer than kTakenAtOnce characters goes in as the result
// box's results do: a slice per turn of the event loop, shaped by
// richtext::DisplayLines into blocks of bounded length that end where the box
// would wrap anyway. The block ends that stand for a blank or a tab, or for nothing,
// are marked as layout breaks (richtext::LayoutBreak), so that the box's text
// (richtext::boxText()) is still the text given, character for character, and
// stays so through the user's edits, undo and redo: the document is the one
// truth.
//
// The text is made ready (its line ends made one, its characters kept to the
// code page, held as the page's bytes) on a thread of its own, tens of
// milliseconds for ten megabytes that no turn of the event loop waits for.
// The whole text goes in as one undo step, in place of the selection. While
// it goes in the box takes no edit (it is read-only, and a key that would edit
// it is told of with editRefused()), text() is already the whole text, and
// drop() (Clear All, before it clears the box) or a change to the document
// made by anything else drops the rest; the box is never touched during a
// document's change, only once the change is whole.
//
// A box kept to a code page (keepToCodePage()) has the text kept so before it
// goes in, and is told the notice once.
//
// Undoing such a paste is quick, but Qt's redo would put all of it back in
// one go and freeze the window for seconds: so once the paste is undone its
// redo is dropped, the notice says so, and the user pastes it again.
class InputFeed final : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype kTakenAtOnce = 65536;

    // The feed of `box`, made on first use as a child of the box.
    static InputFeed& of(QTextEdit& box);
    static const InputFeed* find(const QTextEdit& box);
    ~InputFeed() override;

    // Keeps what the feed takes to `codec`'s page; `tell` gets the notice.
    void keepToCodePage(const TextCodec& codec, std::function<void(const QString&)> tell);
    // Puts `text` in place of the box's selection, as a paste does, and
    // returns true; or, for a text the box's own insertion takes at once,
    // does nothing and returns false.
    bool take(const QString& text);
    // Drops the rest of a text going in, and gives the box back.
    void drop() { finish(); }
    // Whether a text is still going in.
    bool isFeeding() const { return m_feeding; }
    // Whether the document's change under way is the feed's own.
    bool isInserting() const { return m_inserting; }
    // The box's text with what is still to go in.
    QString text();

signals:
    // A key that would have edited the box was refused while a text went in.
    void editRefused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A text made ready for the box: its line ends '\n', kept to the code page.
    struct Prepared {
        CompactText text;
        QString notice;
    };

    explicit InputFeed(QTextEdit& box);
    void attach();
    // The prepared text, once its thread has made it: waits for the thread.
    void takePrepared();
    void preparerEnded(QThread* thread, const std::shared_ptr<Prepared>& prepared);
    void feed(qint64 budgetNanoseconds);
    void insertChunk(const QString& chunk);
    void finish();
    void stop();
    void release();
    void noteChange(int position, int added);
    void dropRedoOfUndonePastes();
    void unmarkCopies();

    QTextEdit& m_box;
    QPointer<QTextDocument> m_document;
    QTimer m_timer;
    std::optional<TextCodec> m_codec;
    std::function<void(const QString&)> m_tell;
    bool m_feeding = false;
    // The thread preparing the text, and what it writes; a thread left by a
    // feed that ended early runs on to its end, and is waited for here at the latest.
    QThread* m_preparer = nullptr;
    std::shared_ptr<Prepared> m_prepared;
    std::vector<std::unique_ptr<QThread>> m_preparers; // each, until its end is heard of
    std::unique_ptr<richtext::DisplayLines> m_lines;
    CompactText m_source; // the text given, its line ends '\n'
    qsizetype m_sourcePosition = 0; // how much of it is in the box
    qsizetype m_given = 0; // how many characters DisplayLines has given
    QList<int> m_insertedEnds; // DisplayLines' positions of its inserted ends
    qsizetype m_nextInsertedEnd = 0;
    QTextCursor m_cursor; // where the rest goes in
    int m_serial = 0;
    // The undo steps that long pastes made, counted as availableUndoSteps() does.
    QList<int> m_pasteSteps;
    qsizetype m_slice = 16384;
    bool m_inserting = false;
    bool m_wasReadOnly = false;
    // Stopped during a change, the box still to be given back.
    bool m_releasing = false;
    // The range of the last change by anything else, in which a layout break's
    // format may have been copied.
    int m_changedFrom = -1;
    int m_changedTo = -1;
};

} // namespace quillmark::frontend
