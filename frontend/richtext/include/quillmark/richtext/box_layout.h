#pragma once

#include "quillmark/codepage/compact_text.h"

#include <QFontMetricsF>
#include <QList>
#include <QString>

#include <array>

class QFont;

// Showing a long text in a box: Qt's layout limit, the budgets derived from it, and
// the shapes a text is given so that a box lays it out in time linear in its length.
// The result box's feed, the long paste into either box and the rich-text writer take
// them from here.
namespace quillmark::richtext {

/// Qt's document layout takes INT_MAX / 256 pixels (8,388,607) for "no page end": a
/// document laid out taller than that sends the layout round for ever, and the box
/// hangs. Half a million empty lines in a box's own font reach it, and so do sixteen
/// kilobytes of "\par" in 1638-point type.
inline constexpr double kLayoutLimit = 8'388'607.0;

/// The tallest a box's document is let grow: a round figure below the limit, so that
/// what goes in after the last measure (the rest of a slice, a closing line that says
/// where the box ends) keeps clear of it.
inline constexpr double kTallestBox = 8'000'000.0;
static_assert(kTallestBox < kLayoutLimit);

/// Qt's default distance between tab stops, in pixels (QTextOption::tabStopDistance()),
/// which the boxes keep: a tab takes the line to the next multiple of it.
inline constexpr qreal kTabStop = 80.0;

/// The visual lines that fill a list of 8 KiB, the largest list a block of a plain
/// result is let have. Qt keeps a block's visual lines in a list that grows to the
/// next power of two bytes (lineListRoom()): a block whose lines fill their list
/// wastes none of it.
inline constexpr int kFullLines = 185;

/// The lines that the list of visual lines of a block holding `lines` lines has room for.
int lineListRoom(int lines);

/// The most line separators one block of a plain result holds. Qt lays a block out
/// as a whole, in time that grows faster than its number of lines (a block of a
/// million line separators took minutes), while every block costs a little time and
/// memory of its own; lines that share blocks of this many cost neither, and
/// one-line paragraphs fill a list.
inline constexpr int kBlockLines = kFullLines - 1;

// Turns a plain text into what a box that is laid out is given, a chunk at a time:
// the same characters, with block ends (U+2029) and line separators (U+2028) where
// the layout needs them. Wrapping is worked out as the box does it, greedily at blanks
// with the box's font, so that a block ends where a line would.
//
// A paragraph longer than kLongParagraph characters (Qt lays a paragraph out in time
// that grows with its length) is given as blocks of kBlockChars characters or more. A
// block end takes the place of a blank, or of a line end, where there is one; inside a
// run without a blank it is an extra character, whose position in the box goes into
// `insertedEnds`. With `joinLines`, short lines share blocks, as line separators, up
// to kBlockLines line separators a block.
//
// A block ends where its list of visual lines is as full as the next line or
// paragraph lets it be, once it has kBlockChars characters or the next would take it
// past kFullLines lines.
class DisplayLines {
public:
    static constexpr qsizetype kLongParagraph = 32768;
    static constexpr qsizetype kBlockChars = 8192;

    /// Shapes `text` (a copy shares its data) for a box wrapping `font` at `width` pixels.
    DisplayLines(CompactText text, const QFont& font, qreal width, bool joinLines, QList<int>& insertedEnds);

    /// Whether the whole text has been given.
    bool atEnd() const { return m_pos >= m_text.size(); }
    /// The next `size` characters or so of what the box is given, up to a block's end:
    /// the box lays out again the block that a chunk ends inside when the next goes in.
    QString next(qsizetype size);

private:
    qreal advance(QChar character);
    void startParagraph(qsizetype at);
    int lineCount(qsizetype from, qsizetype to);
    qsizetype wrapAt(qsizetype from, qsizetype to, qsizetype& blank);
    bool blockFullBefore(int lines) const;
    void endBlock(QString& chunk);
    void appendLine(QString& chunk);

    CompactText m_text;
    QFontMetricsF m_metrics;
    qreal m_width;
    bool m_joinLines;
    QList<int>& m_insertedEnds;
    std::array<qreal, 256> m_advances{};
    qsizetype m_pos = 0;
    qsizetype m_paragraphEnd = 0;
    bool m_long = false;
    int m_paragraphLines = 0;
    qsizetype m_blockChars = 0;
    int m_blockLines = 0;
    int m_blockSeparators = 0;
};

} // namespace quillmark::richtext
