/*
 * Acts on one control word met in text, by a single switch over Word. Formatting words change the
 * style held in the current state, for the text that follows. Character words write through
 * character(), while breaks, cells and rows go to the paragraph and table methods. A few words
 * decide instead how the rest of their group is read, or skip it. Since each word acts as it is
 * met, their order in the document matters.
 */
#include "rtf_interpreter.h"

#include <QString>

#include <algorithm>

// The meaning of control words in text: characters, breaks, tables, formatting, and
// the words that start the font and colour tables.
namespace quillmark::richtext {

// \b and \b0 both come with parameter 0, and only `hasParameter` tells them apart: the first
// switches bold on, the second off.
void RtfInterpreter::textWord(Word word, bool hasParameter, std::int32_t parameter)
{
    // References, so the assignments below change the current state itself, not a copy.
    CharStyle& chars = state().chars;
    ParaStyle& para = state().para;
    // A toggle without parameter, or with any but 0, switches on.
    const bool on = !hasParameter || parameter != 0;
    // Without a default, a Word that has no case here does nothing, and a compiler that checks
    // switches over enums can point it out.
    switch (word) {
    case Word::Unknown:
    case Word::Rtf:
        break;
    case Word::Ansi:
        setCodePage(m_bytes.defaultCodePage());
        break;
    case Word::Mac:
        setCodePage(10000);
        break;
    case Word::Pc:
        setCodePage(437);
        break;
    case Word::Pca:
        setCodePage(850);
        break;
    // The calls follow the document's order: in \ansi\ansicpg1251 the default code page is set
    // first, then 1251.
    case Word::AnsiCpg:
        setCodePage(parameter);
        break;
    case Word::Deff:
        // Kept apart from the current font because \plain goes back to it: after \deff2, \f5 and
        // \plain the font is 2 again.
        m_defaultFont = parameter;
        chars.font = parameter;
        break;
    case Word::FontTable:
        // Only a group nested deep enough can become a table; at an outer level the word is
        // ignored, or the document's own text would be read as font entries.
        if (m_stack.size() > 2)
            state().destination = Destination::FontTable;
        break;
    case Word::ColorTable:
        if (m_stack.size() > 2) {
            state().destination = Destination::ColorTable;
            // Cleared at the start, so that a second colour table replaces the first instead of
            // adding to it, and indexes count from the new one.
            m_writer.clearColors();
            resetColor();
        }
        break;
    case Word::Font:
        chars.font = parameter;
        break;
    case Word::FontCharset:
    case Word::Red:
    case Word::Green:
    case Word::Blue:
        break;
    case Word::Uc:
        state().unicodeSkip = std::max(parameter, 0);
        break;
    case Word::U:
        unicodeCharacter(parameter);
        m_fallback.expect(state().unicodeSkip);
        break;
    case Word::SkipDestination:
        skipGroup();
        break;
    case Word::UnicodeForm:
        // A form marked \ud where the \upr group shows its other forms (see alternativesAhead).
        if (m_stack.size() > 2 && m_stack[m_stack.size() - 2].alternatives == Alternatives::OtherForms)
            skipGroup();
        break;
    case Word::ShownDestination:
        break;
    case Word::Alternatives:
        state().alternatives = alternativesAhead();
        break;
    case Word::Par:
        paragraphBreak();
        break;
    case Word::Line:
        lineBreak();
        break;
    case Word::Tab:
        character(u'\t');
        break;
    // Where a paragraph's end already waits in a table, that end is enough, and another would add
    // an empty line. Column breaks arrive as Sect too.
    case Word::Page:
    case Word::Sect:
        // A page, section or column break ends the paragraph it stands in; it
        // adds no empty paragraph of its own.
        if (m_paragraphHasText && !m_table.paragraphEndWaits())
            paragraphBreak();
        break;
    case Word::Cell:
        endCell();
        break;
    case Word::Row:
        endRow();
        break;
    case Word::EmDash:
        character(u'\u2014');
        break;
    case Word::EnDash:
        character(u'\u2013');
        break;
    case Word::EmSpace:
        character(u'\u2003');
        break;
    case Word::EnSpace:
        character(u'\u2002');
        break;
    case Word::QmSpace:
        character(u'\u2005');
        break;
    case Word::Bullet:
        character(u'\u2022');
        break;
    case Word::LQuote:
        character(u'\u2018');
        break;
    case Word::RQuote:
        character(u'\u2019');
        break;
    case Word::LDblQuote:
        character(u'\u201C');
        break;
    case Word::RDblQuote:
        character(u'\u201D');
        break;
    case Word::Zwj:
        character(u'\u200D');
        break;
    case Word::Zwnj:
        character(u'\u200C');
        break;
    case Word::LtrMark:
        character(u'\u200E');
        break;
    case Word::RtlMark:
        character(u'\u200F');
        break;
    case Word::FootnoteMark:
        footnoteMark();
        break;
    case Word::Plain:
        // Resets the character style only; alignment and indents stay until \pard.
        chars = CharStyle();
        chars.font = m_defaultFont;
        break;
    case Word::Bold:
        chars.bold = on;
        break;
    case Word::Italic:
        chars.italic = on;
        break;
    case Word::Strike:
        chars.strike = on;
        break;
    case Word::Caps:
        chars.caps = on;
        break;
    case Word::Underline:
        // Every kind of underline (double, dotted, wavy, words only...) shows as a
        // plain one: the box's font knows no other that reads as underlined.
        chars.underline = on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline;
        break;
    case Word::UnderlineNone:
        chars.underline = QTextCharFormat::NoUnderline;
        break;
    case Word::FontSize:
        // The size counts half points, so \fs24 asks for 12 points. \fs alone, \fs0 and negative
        // sizes give the default, and other sizes are clamped to the limits.
        chars.halfPoints
            = hasParameter && parameter > 0 ? std::clamp(parameter, minHalfPoints, maxHalfPoints) : defaultHalfPoints;
        break;
    case Word::Foreground:
        chars.foreground = parameter;
        break;
    // Both words set the same field, so the later one wins. The number is an index into the colour
    // table, not a colour.
    case Word::Highlight:
    case Word::Background:
        chars.background = parameter;
        break;
    // Superscript and subscript share one field: \super after \sub replaces it, and \super0 or
    // \sub0 ends either.
    case Word::Super:
        chars.vertical = on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal;
        break;
    case Word::Sub:
        chars.vertical = on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal;
        break;
    case Word::NoSuperSub:
        chars.vertical = QTextCharFormat::AlignNormal;
        break;
    case Word::Pard:
        para = ParaStyle();
        // Table membership ends with the paragraph's formatting, so a table row has to repeat
        // \intbl after \pard; an \intbl before it is lost.
        state().inTable = false;
        break;
    case Word::InTable:
        state().inTable = true;
        break;
    case Word::AlignLeft:
        para.alignment = Qt::AlignLeft;
        break;
    case Word::AlignCenter:
        para.alignment = Qt::AlignHCenter;
        break;
    case Word::AlignRight:
        para.alignment = Qt::AlignRight;
        break;
    case Word::AlignJustify:
        para.alignment = Qt::AlignJustify;
        break;
    case Word::LeftIndent:
        // Negative values are allowed, as a hanging indent needs them for its first line; the
        // clamp only bounds their size.
        para.leftIndent = std::clamp(parameter, -maxTwips, maxTwips);
        break;
    case Word::RightIndent:
        para.rightIndent = std::clamp(parameter, -maxTwips, maxTwips);
        break;
    case Word::FirstIndent:
        para.firstIndent = std::clamp(parameter, -maxTwips, maxTwips);
        break;
    case Word::SpaceBefore:
        para.spaceBefore = std::clamp(parameter, -maxTwips, maxTwips);
        break;
    case Word::SpaceAfter:
        para.spaceAfter = std::clamp(parameter, -maxTwips, maxTwips);
        break;
    }
}

void RtfInterpreter::setCodePage(int codePage)
{
    m_bytes.setCodePage(codePage);
}

// The footnote's number where it is referred to; the footnote itself, which repeats
// the mark, is skipped.
void RtfInterpreter::footnoteMark()
{
    ++m_footnotes;
    // Digits go out one by one like other text, so 12 is written as 1, then 2.
    for (const QChar digit : QString::number(m_footnotes))
        character(digit.unicode());
}

} // namespace quillmark::richtext
