#pragma once

#include "quillmark/codepage/compact_text.h"
#include "quillmark/codepage/text_codec.h"
#include "result_page.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QTextDocument;
class QTextEdit;
class QThread;

namespace quillmark::richtext {
class DisplayLines;
class DocumentLoader;
} // namespace quillmark::richtext

namespace quillmark::frontend {

// A result as read from its file off the event loop, ready for the box.
struct ReadResult {
    enum class Kind {
        Unread, // the file could not be read: the box keeps what it has
        Plain,
        RichText,
    };
    Kind kind = Kind::Unread;
    CompactText text; // a plain result's characters
    QByteArray document; // a rich-text result's bytes
};

// Shows a result in the result box without holding up the window, and keeps
// the result's exact text apart from what the box lays out.
//
// Qt lays out a box's document a paragraph at a time, in time that grows with
// the paragraph's length, and a result of numbers is one paragraph: ten
// megabytes of it froze the window for ten seconds. So a plain result goes
// into the box a slice per turn of the event loop, each slice a few
// milliseconds of work, and in paragraphs of bounded length, shaped by
// richtext::DisplayLines: a long paragraph is shown as blocks that end where
// the box would wrap its line anyway (a blank there becomes the block's end),
// and short lines share blocks (as line separators) once the result is larger
// than kShownAtOnce characters. The box then reports a line end for
// such a blank; what text() returns, and so what a job hands on, is the
// result itself, character for character, and so is what the user copies
// from the box by hand (textAt()), the box's positions mapped back onto the
// result's.
//
// Qt's layout goes round for ever in a document taller than
// richtext::kLayoutLimit, which half a million empty lines reach. The feed stops
// where the box is laid out richtext::kTallestBox high: the box shows the result up
// to there, shownInPart() says so, and text() is still the whole result. Near that height a slice holds fewer
// characters, and so fewer lines, than half the lines that still fit.
//
// While a result still comes in, the box takes no edit (it is read-only, and a
// key that would edit it is told of with editRefused()), so that nothing the
// user does in it costs the rest of the result; selecting and copying go on.
// A change to the box's document made by anything else (the window emptying
// the box) ends the feed there, and text() is then the box's
// own text.
//
// A result can also be read and decoded on a thread of its own (load()), so
// that no turn of the event loop waits on the file or on the decoding of tens
// of megabytes; what ends a feed drops a load still under way, and so does
// stopLoading(). A rich-text result that load() brings is read into the box a
// part per turn of the event loop, each part a few milliseconds of reading
// and layout, and the load ends when all of it is in: a megabyte of RTF read
// at once froze the window for half a second. A change to the box by anything
// else drops it there, as it ends a feed.
//
// A rich-text result is shown on its own page (ResultPage) until the box is
// given a plain result or emptied with clear(); the user's own edits keep it.
class ResultFeed final : public QObject {
    Q_OBJECT

public:
    // Results up to this many characters are shown whole before showPlain()
    // returns, a block for each of their lines as setPlainText() would.
    static constexpr qsizetype kShownAtOnce = 65536;
    static constexpr qsizetype kMaxSlice = 65536;

    // The feed of `box`, made on first use as a child of the box.
    static ResultFeed& of(QTextEdit& box);
    // The feed of `box` if it has one.
    static const ResultFeed* find(const QTextEdit& box);
    ~ResultFeed() override;

    // How a load ended.
    enum class Loading {
        Shown, // the result is in the box (or going into it)
        Unread, // the file could not be read; the box is as it was
        Dropped, // something else emptied or changed the box, or stopLoading() came first
    };
    // Runs `read` on a thread of its own, then, on a later turn of the event
    // loop, shows what it gave and calls `then`. A load still under way is
    // dropped first.
    void load(std::function<ReadResult()> read, const TextCodec& codec, std::function<void(Loading)> then);
    // Waits for a load under way to stop reading and drops it, calling its
    // `then` with Loading::Dropped; a rich-text result is left in the box as
    // far as it was read. Nothing reads after this returns.
    void stopLoading();
    // Whether a load is under way.
    bool isLoading() const { return m_reader != nullptr || m_richLoad != nullptr; }

    // Replaces the box's content with `text`, a plain result: as much as a
    // slice allows now (all of it up to kShownAtOnce characters), the rest on
    // later turns of the event loop. Leaves no undo step.
    void showPlain(CompactText text);
    // Empties the box, its undo history too.
    void clear();
    // The exact text the box shows or is still being given.
    CompactText text() const;
    // The exact characters that the box's positions `from` to `to` stand for.
    // A range that reaches the end of the result's part of the box reaches the
    // end of the result, the part still to come or beyond what the box can
    // lay out included.
    CompactText textAt(int from, int to) const;
    // Whether the box shows a rich-text result, formatted.
    bool showsRichText() const { return m_rich; }

signals:
    // The box shows only the first part of the result: `notice` says how
    // much, and how the user has all of it.
    void shownInPart(const QString& notice);
    // A key that would have edited the box was refused while the result came in.
    void editRefused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ResultFeed(QTextEdit& box);
    void attach();
    void feed(qint64 budgetNanoseconds, qsizetype atLeast);
    // Starts reading a rich-text result into the box a part at a time; `then` is called when it is all in.
    void showRichTextInParts(QByteArray bytes, const TextCodec& codec, std::function<void(Loading)> then);
    void readRichTextPart();
    // Ends a rich-text load where it stands.
    void dropRichText();
    void finish();
    // Whether the box holds edits back while a result comes in.
    void holdEdits(bool hold);
    void sayWhereTheBoxEnds();
    void documentChanged();
    void loaded(quint64 load, ReadResult result);
    // The position in the result of the box's position `position`.
    qsizetype resultPosition(int position) const;

    QTextEdit& m_box;
    ResultPage m_page;
    QPointer<QTextDocument> m_document;
    QTimer m_timer;
    std::unique_ptr<richtext::DisplayLines> m_lines;
    CompactText m_text;
    bool m_exact = false; // m_text is what the box shows
    bool m_rich = false;
    // The box's positions of the block ends that stand for no character of
    // the result (inside a long run without a blank), in order.
    QList<int> m_insertedEnds;
    // The box's position where the part of the result it has been given ends.
    int m_shownEnd = 0;
    bool m_inserting = false;
    bool m_holdingEdits = false;
    bool m_wasReadOnly = false;
    bool m_undo = true;
    qsizetype m_slice = 16384;
    qreal m_lineHeight = 1;
    std::unique_ptr<QThread> m_reader;
    QByteArray m_richBytes; // the document m_richLoad reads
    std::unique_ptr<richtext::DocumentLoader> m_richLoad;
    qint64 m_richBudget = 0; // nanoseconds of reading a part is given
    std::function<void(Loading)> m_then;
    TextCodec m_codec;
    quint64 m_load = 0; // which load is under way; a later one's number is larger
};

} // namespace quillmark::frontend
