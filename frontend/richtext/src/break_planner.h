#pragma once

#include <QtGlobal>

#include <algorithm>

namespace quillmark::richtext {

// Decides which line ends of a loaded document become blocks (paragraphs) of the
// QTextDocument and which become line separators inside a block. The box reports both
// as a line end, so the plain text is the same either way; only the cost differs.
//
// A document pays for every block (measured: about 6 µs each, loaded and laid out in a
// box) and lays each block out as a whole, in time that grows faster than the block's
// number of lines (a block of a million line separators took minutes). Real documents
// have neither: a paragraph per hundred bytes or so and a few line breaks in one. A
// made-up document can have a line end every byte. So up to one block per
// bytesPerBlock bytes of input (never fewer than minBlocks) every paragraph is a block
// of its own, as written; past that budget paragraphs share blocks, and no block holds
// more than maxLines line separators.
class BreakPlanner {
public:
    static constexpr qsizetype minBlocks = 4096;
    static constexpr qsizetype bytesPerBlock = 64;
    static constexpr int maxLines = 64;

    explicit BreakPlanner(qsizetype inputSize)
        : m_budget(std::max(minBlocks, inputSize / bytesPerBlock))
    {
    }

    // The end of a paragraph: true when it starts a new block, false when it is to be a
    // line separator in the current one.
    bool paragraphEnd()
    {
        if (m_blocks < m_budget || m_lines >= maxLines)
            return newBlock();
        ++m_lines;
        return false;
    }

    // A line break inside a paragraph: true when it is a line separator, false when the
    // block holds enough lines and the break has to start a new block.
    bool lineBreak()
    {
        if (m_lines >= maxLines)
            return !newBlock();
        ++m_lines;
        return true;
    }

private:
    bool newBlock()
    {
        ++m_blocks;
        m_lines = 0;
        return true;
    }

    qsizetype m_budget;
    qsizetype m_blocks = 1;
    int m_lines = 0;
};

} // namespace quillmark::richtext
