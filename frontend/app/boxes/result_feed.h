#pragma once

#include "boxes/box_feeding.h"
#include "boxes/result_page.h"
#include "quillmark/codepage/compact_text.h"
#include "quillmark/codepage/text_codec.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QTextEdit;

namespace quillmark::richtext {
class DisplayLines;
class DocumentLoader;
} // namespace quillmark::richtext

namespace quillmark::frontend {

// The lower box's feed: shows a result in the result box without holding up
// the window, and keeps the result's exact text apart from what the box lays
// out. A long paste into the box goes in as into the upper box (BoxFeed); a
// result that comes while it goes in ends it, and a paste ends a result.
//
// Qt lays out a box's document a paragraph at a time, in time that grows with
// the paragraph's length, and a result of numbers is one paragraph, which at
// megabytes would hold the window for seconds. So a plain result goes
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
// to there, shownInPart() says so, and text() is still the whole result. Near that
// height a slice asks for no more characters than half the lines that still fit,
// and runs on to the end of its block, at most a paragraph of
// richtext::DisplayLines::kLongParagraph characters: far less than what
// kTallestBox keeps clear below the limit.
//
// While a result still comes in, the box takes no edit (it is read-only, and a
// key that would edit it is told of with editRefused(Feeding::Result)), so that nothing the
// user does in it costs the rest of the result; selecting and copying go on.
// A change to the box's document made by anything else (the window emptying
// the box) ends the feed there, and text() is then the box's
// own text.
//
// A rich-text result (showRichText()) is read into the box a part per turn of
// the event loop, each part a few milliseconds of reading and layout, since
// reading a document of a megabyte at once holds the window for a good part
// of a second. A change to
// the box by anything else ends it there, as it ends a feed, and so does
// stopRichText().
//
// A rich-text result is shown on its own page (ResultPage) until the box is
// given a plain result or emptied with clear(); the user's own edits keep it.
class ResultFeed final : public BoxFeed {
    Q_OBJECT

public:
    // Results up to this many characters are shown whole before showPlain()
    // returns, a block for each of their lines as setPlainText() would give,
    // but for a line longer than richtext::DisplayLines::kLongParagraph
    // characters, which is split into blocks as in a longer result.
    static constexpr qsizetype kShownAtOnce = 65536;
    static constexpr qsizetype kMaxSlice = 65536;

    explicit ResultFeed(QTextEdit& box);
    ~ResultFeed() override;

    // Replaces the box's content with the rich-text result `bytes`, a part
    // per turn of the event loop from this one on, and calls `then` once:
    // with true when all of it is in, with false when something else changed
    // or emptied the box first, or stopRichText() came.
    void showRichText(QByteArray bytes, const TextCodec& codec, std::function<void(bool whole)> then);
    // Ends a rich-text result coming in where it stands, calling its `then`
    // with false; the box keeps what was read.
    void stopRichText();

    // Replaces the box's content with `text`, a plain result: as much as a
    // slice allows now (all of it up to kShownAtOnce characters), the rest on
    // later turns of the event loop. Leaves no undo step. A rich-text result
    // still coming in is stopped first, and so is a paste going in.
    void showPlain(CompactText text);
    // Empties the box, its undo history too, and drops a paste going in.
    void clear();
    // The exact text the box shows or is still being given.
    CompactText text() const;
    // The exact characters that the box's positions `from` to `to` stand for.
    // A range that reaches the end of the result's part of the box reaches the
    // end of the result, the part still to come or beyond what the box can
    // lay out included.
    CompactText textAt(int from, int to) const override;
    bool showsRichText() const override { return m_rich; }

signals:
    // The box shows only the first part of the result: `notice` says how
    // much, and how the user has all of it.
    void shownInPart(const QString& notice);
    // Something other than the feed changed the box's document after the feed
    // had given it a result.
    void changedElsewhere();

private:
    void endForPaste() override;
    void heardChange(std::optional<Feeding> by, int position, int added) override;
    void feed(qint64 budgetNanoseconds, qsizetype atLeast);
    void readRichTextPart();
    // Ends a rich-text load where it stands.
    void dropRichText();
    void finish();
    void sayWhereTheBoxEnds();
    void documentChanged();
    // The position in the result of the box's position `position`.
    qsizetype resultPosition(int position) const;

    ResultPage m_page;
    QTimer m_timer;
    std::unique_ptr<richtext::DisplayLines> m_lines;
    CompactText m_text;
    bool m_exact = false; // m_text is what the box shows
    bool m_rich = false;
    bool m_gaveResult = false; // since when changes by anything else matter
    // The box's positions of the block ends that stand for no character of
    // the result (inside a long run without a blank), in order.
    QList<int> m_insertedEnds;
    // The box's position where the part of the result it has been given ends.
    int m_shownEnd = 0;
    bool m_undo = true;
    qsizetype m_slice = 16384;
    qreal m_lineHeight = 1;
    QByteArray m_richBytes; // the document m_richLoad reads
    std::unique_ptr<richtext::DocumentLoader> m_richLoad;
    qint64 m_richBudget = 0; // nanoseconds of reading a part is given
    std::function<void(bool whole)> m_then; // of the rich-text result coming in
};

} // namespace quillmark::frontend
