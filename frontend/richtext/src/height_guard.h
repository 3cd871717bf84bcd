#pragma once

#include "quillmark/richtext/box_layout.h"

#include <algorithm>
#include <cmath>

namespace quillmark::richtext {

// Keeps a loaded document short enough for Qt to lay out (see kLayoutLimit).
//
// The guard estimates, while text is added, how tall the document will be in a box of
// the given width, on the safe side: every character at least one em wide (four past
// U+10FF, where the wide scripts and symbols are), lines 1.4 em high, pixels at 96 per
// inch, word wrapping that wastes no space. Loading stops where the estimate would pass
// the budget, half the tallest a box is let grow: what was read so far is shown. No document that a word
// processor or the engine writes for a message comes near it (a million characters of
// 12-point text in a 400-pixel box estimate to under 3.5 million pixels). A document
// made tall by absurd sizes, indents or spacing is not stopped here: its writer stops
// honouring them well before the budget (see DocumentWriter).
class HeightGuard {
public:
    static constexpr double budget = kTallestBox / 2;
    static constexpr double lineHeightPerEm = 1.4;
    static constexpr double defaultWidth = 400.0;

    /// Estimates for a document laid out `width` pixels wide (0 or less: not known).
    explicit HeightGuard(double width) : m_width(width > 0 ? width : defaultWidth) {}

    /// Adds a character of a font `em` pixels high on a line `indent` pixels narrower than the box; false (nothing
    /// added) past the budget.
    bool addCharacter(char16_t unit, double em, double indent = 0)
    {
        double advance = em;
        if (unit == u'\t')
            advance = std::max(em, kTabStop);
        else if (unit >= 0x1100)
            advance = 4 * em;
        const double lineWidth = std::max(m_width - indent, em);
        const double characterHeight = em * lineHeightPerEm;
        double height = m_height;
        double lines = m_lines + advance / lineWidth;
        double lineHeight = std::max(m_lineHeight, characterHeight);
        if (std::floor(lines) > std::floor(m_lines)) {
            // The lines that wrapped keep the height of their tallest character; the
            // line this character ends on starts with its own.
            const double wrapped = std::floor(lines);
            height += wrapped * lineHeight;
            lines -= wrapped;
            lineHeight = characterHeight;
        }
        if (height + (std::floor(lines) + 1) * lineHeight > budget)
            return false;
        m_height = height;
        m_lines = lines;
        m_lineHeight = lineHeight;
        return true;
    }

    /// Ends a line in a font `em` pixels high with `spacing` pixels around it; false (nothing added) past the budget.
    bool endLine(double em, double spacing = 0)
    {
        const double lineHeight = std::max(m_lineHeight, em * lineHeightPerEm);
        const double height = m_height + (std::floor(m_lines) + 1) * lineHeight + std::max(spacing, 0.0);
        if (height > budget)
            return false;
        m_height = height;
        m_lines = 0;
        m_lineHeight = 0;
        return true;
    }

    /// The estimated height so far, the line being written included.
    double estimate() const { return m_height + std::ceil(m_lines) * m_lineHeight; }

private:
    double m_width;
    double m_height = 0; // of the lines ended or wrapped so far
    double m_lines = 0; // the part of the current line filled so far, under 1
    double m_lineHeight = 0; // the tallest character of the current line
};

} // namespace quillmark::richtext
