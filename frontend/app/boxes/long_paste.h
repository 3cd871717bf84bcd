#pragma once

#include "platform/off_thread.h"
#include "quillmark/codepage/compact_text.h"
#include "quillmark/codepage/text_codec.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTextCursor>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace quillmark::richtext {
class DisplayLines;
}

namespace quillmark::frontend {

class BoxFeed;

// Takes a large text given to a box (a paste, a drop, the selection pasted
// with the middle button) without holding up the window: the part of each
// box's feed (BoxFeed) that pastes go through.
//
// Qt lays out a box's document a paragraph at a time, in time that grows with
// the paragraph's length, and lays all of a change out before the next event:
// a text of megabytes in one paragraph would hold the window for seconds, and
// as long again when the box's scroll bar came and the width changed. So a
// text longer than kTakenAtOnce characters goes in as the result box's
// results do: a slice per turn of the event loop, shaped by
// richtext::DisplayLines into blocks of bounded length that end where the box
// would wrap anyway. The block ends that stand for a blank or a tab, or for
// nothing, are marked as layout breaks (richtext::LayoutBreak), so that the
// box's text (richtext::boxText()) is still the text given, character for
// character, and stays so through the user's edits, undo and redo: the
// document is the one truth.
//
// The text is first made ready (its line ends made one, its characters kept
// to the code page, held as the page's bytes) off the window's thread
// (OffThread), tens of milliseconds for ten megabytes; the turns of the event
// loop go on meanwhile, and only text() waits for it. The whole text goes in
// as one undo step, in place of the selection. While it goes in the box takes
// no edit (its feed holds them back), text() is already the whole text, and
// drop() or a change to the document made by anything else drops the rest;
// the box is never touched during a document's change, only once the change
// is whole or on the next turn.
//
// Kept to a code page (setCodePage()), the text is kept so before it goes
// in, and the notice told once.
//
// Undoing such a paste is quick, but Qt's redo would put all of it back in
// one go and hold the window for seconds: so once the paste is undone its
// redo is dropped, the notice says so, and the user pastes it again.
class LongPaste final : public QObject {
public:
    static constexpr qsizetype kTakenAtOnce = 65536;

    explicit LongPaste(BoxFeed& owner);
    ~LongPaste() override;
    LongPaste(const LongPaste&) = delete;
    LongPaste& operator=(const LongPaste&) = delete;

    // What it takes from now on is kept to `codec`'s page; `tell` gets the notices.
    void setCodePage(const TextCodec& codec, std::function<void(const QString&)> tell);
    // Puts `text`, longer than kTakenAtOnce characters, in place of the box's
    // selection; a paste going in is dropped first.
    void take(const QString& text);
    // Drops the rest of a text going in, and gives the box back.
    void drop() { finish(); }
    // Whether a text is still going in.
    bool isFeeding() const { return m_feeding; }
    // The box's text with what is still to go in.
    QString text();

    // What the feed tells of the document: a change that was not the
    // paste's own, during the change; every change, once it is whole.
    void heardChange(int position, int added);
    void heardChangeWhole();

private:
    // A text made ready for the box: its line ends '\n', kept to the code page.
    struct Prepared {
        CompactText text;
        QString notice;
    };

    void takePrepared(Prepared prepared);
    void feed(qint64 budgetNanoseconds);
    void insertChunk(const QString& chunk);
    void finish();
    void stop();
    void release();
    void dropRedoOfUndonePastes();
    void unmarkCopies();

    BoxFeed& m_feed;
    QTimer m_timer;
    std::optional<TextCodec> m_codec;
    std::function<void(const QString&)> m_tell;
    bool m_feeding = false;
    OffThread m_preparers; // a preparer of a paste dropped runs on to its end
    OffThread::Id m_preparing = 0; // the one whose text is awaited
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
    // Stopped during a change, the box still to be given back.
    bool m_releasing = false;
    // The range of the last change by anything else, in which a layout break's
    // format may have been copied.
    int m_changedFrom = -1;
    int m_changedTo = -1;
};

} // namespace quillmark::frontend
