#pragma once

#include "document_writer.h"

#include <optional>
#include <utility>

namespace quillmark::richtext {

// What a table leaves to be written before the text that follows, since the writer
// knows no tables: cells are separated by tabs, and rows are paragraphs. A cell's tab
// waits until the row goes on, so that the row's last cell leaves none. A paragraph's
// end inside a table waits for what follows, since a cell's or row's end ends the
// paragraph too and two ends would leave an empty line in the row.
class TableFlow {
public:
    /// \par in a table: the paragraph's end, formatted `para`, waits for what follows.
    void deferParagraphEnd(const ParaStyle& para) { m_paragraphEnd = para; }

    /// Whether a paragraph's end waits.
    bool paragraphEndWaits() const { return m_paragraphEnd.has_value(); }

    /// The paragraph end that waits, taken: nothing where none waits.
    std::optional<ParaStyle> takeParagraphEnd() { return std::exchange(m_paragraphEnd, std::nullopt); }

    /// A cell's or row's end ends its paragraph: the paragraph end that waits is dropped.
    void dropParagraphEnd() { m_paragraphEnd.reset(); }

    /// A cell has ended: its tab waits for the row to go on.
    void holdCellTab() { m_cellTab = true; }

    /// The tab of a cell that has ended, taken: true where one waited.
    bool takeCellTab() { return std::exchange(m_cellTab, false); }

    /// A paragraph's end outside a table, or a row's end: no cell's tab waits.
    void dropCellTab() { m_cellTab = false; }

private:
    std::optional<ParaStyle> m_paragraphEnd;
    bool m_cellTab = false;
};

} // namespace quillmark::richtext
