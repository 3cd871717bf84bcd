#pragma once

#include <QChar>
#include <QtGlobal>

#include <algorithm>

namespace quillmark::richtext {

// Shapes a loaded document so that the box lays it out in time linear in its size.
//
// Line ends. It decides which line ends become blocks (paragraphs) of the QTextDocument
// and which become line separators inside a block. The box reports both as a line end,
// so the plain text is the same either way; only the cost differs.
//
// A document pays for every block (measured: about 6 µs each, loaded and laid out in a
// box) and lays each block out as a whole, in time that grows faster than its lines.
// Real documents
// have neither: a paragraph per hundred bytes or so and a few line breaks in one. A
// made-up document can have a line end every byte. So up to one block per
// bytesPerBlock bytes of input (never fewer than minBlocks) every paragraph is a block
// of its own, as written; past that budget paragraphs share blocks, and no block holds
// more than maxLineSeparators line separators.
//
// Long words. Qt wraps a run of text that offers no break opportunity (no space,
// hyphen or the like) in time that grows with the square of the run's length: a
// megabyte of letters without a space takes half a minute to lay out, five megabytes
// hours. Wrapping anywhere is linear. The text itself is never changed for it (the box
// hands its plain text to the clipboard): a document holding a run longer than
// maxUnbrokenRun is laid out with the wrap mode that breaks anywhere instead (see
// longUnbrokenRun).
class BreakPlanner {
public:
    static constexpr qsizetype minBlocks = 4096;
    static constexpr qsizetype bytesPerBlock = 64;
    static constexpr int maxUnbrokenRun = 2000;
    // Chosen for rich text, apart from a plain result's kBlockLines, which follows
    // Qt's lists of lines: a megabyte of made-up line breaks (bare, between words, or
    // bold) loaded and laid out at a box's width in the same time (190 to 330 ms) with
    // 32, 64, 128 or 184 of them a block, and larger blocks are fewer, each costing
    // about 6 µs and memory of its own.
    static constexpr int maxLineSeparators = 184;

    /// Plans the breaks of content read from `inputSize` bytes.
    explicit BreakPlanner(qsizetype inputSize) : m_budget(std::max(minBlocks, inputSize / bytesPerBlock)) {}

    /// The end of a paragraph: true when it starts a new block, false for a line separator in the current one.
    bool paragraphEnd()
    {
        if (m_blocks < m_budget || m_lines >= maxLineSeparators)
            return newBlock();
        ++m_lines;
        return false;
    }

    /// A line break inside a paragraph: true for a line separator, false when the full block needs a new one.
    bool lineBreak()
    {
        if (m_lines >= maxLineSeparators)
            return !newBlock();
        ++m_lines;
        return true;
    }

    /// Notes one character of the text, in order, for longUnbrokenRun().
    void noteCharacter(char16_t unit)
    {
        if (offersBreak(unit) || unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator)
            m_unbroken = 0;
        else if (++m_unbroken > maxUnbrokenRun)
            m_longRun = true;
    }

    /// Whether the characters noted hold a run of more than maxUnbrokenRun without a break opportunity.
    bool longUnbrokenRun() const { return m_longRun; }

private:
    // Spaces, hyphens, line ends and the wide scripts, where lines break between any two
    // characters. Missing a rarer one only costs wrapping anywhere.
    static bool offersBreak(char16_t unit)
    {
        return QChar::isSpace(unit) || unit == u'-' || unit == u'\u00AD' || unit == u'\u200B' || unit == u'\u2010'
            || unit == u'\u2013' || unit == u'\u2014' || (unit >= 0x2E80 && unit <= 0x9FFF)
            || (unit >= 0xAC00 && unit <= 0xD7A3);
    }

    bool newBlock()
    {
        ++m_blocks;
        m_lines = 0;
        return true;
    }

    qsizetype m_budget;
    int m_unbroken = 0; // characters since the last break opportunity
    bool m_longRun = false;
    qsizetype m_blocks = 1;
    int m_lines = 0;
};

} // namespace quillmark::richtext
