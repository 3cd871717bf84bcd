#include "document_writer.h"

#include "quillmark/richtext/twips.h"

#include <QFont>
#include <QTextBlockFormat>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace quillmark::richtext {
namespace {

// A document keeps every distinct character format it holds, about a kilobyte each.
// Real documents use dozens; past this many, further ones keep only their bold, italic,
// underline, strike-through and raised or lowered text, so that a document made of
// format changes cannot make the formats outgrow the input many times over.
constexpr qsizetype maxCharFormats = 4096;

// Past this share of the height budget, sizes, indents and spacing are shown plain,
// so that the rest of the budget holds a great many lines of plain type.
constexpr double restraintShare = 0.25;

// The same style with size, font and colours at their defaults.
CharStyle simplified(const CharStyle& chars)
{
    CharStyle plain;
    plain.bold = chars.bold;
    plain.italic = chars.italic;
    plain.strike = chars.strike;
    plain.caps = chars.caps;
    plain.underline = chars.underline;
    plain.vertical = chars.vertical;
    return plain;
}

} // namespace

size_t qHash(const CharStyle& style, size_t hashSeed)
{
    const unsigned flags = (style.bold ? 1U : 0U) | (style.italic ? 2U : 0U) | (style.strike ? 4U : 0U)
        | (style.caps ? 8U : 0U) | (static_cast<unsigned>(style.underline) << 4)
        | (static_cast<unsigned>(style.vertical) << 8);
    return qHashMulti(hashSeed, flags, style.halfPoints, style.font, style.foreground, style.background);
}

DocumentWriter::DocumentWriter(QTextDocument& document, qsizetype inputSize)
    : m_document(document), m_undo(document.isUndoRedoEnabled()),
      m_width(document.textWidth() - 2 * document.documentMargin()), m_breaks(inputSize), m_height(m_width)
{
    // Loading replaces the content the way setPlainText() does: no undo step is kept (it
    // would hold a second copy of everything), and a box showing the document is told of
    // the change once, at the end, instead of once for every run of text. The document
    // is emptied inside the edit too, so that the change reads as all new: the box's
    // layout then lays it out a step per turn of the event loop, as it does
    // setPlainText()'s, instead of all of it before the load returns.
    m_document.setUndoRedoEnabled(false);
    m_cursor = QTextCursor(&m_document);
    m_cursor.beginEditBlock();
    m_document.clear();
    if (m_width <= 0)
        m_width = HeightGuard::defaultWidth;
}

DocumentWriter::~DocumentWriter()
{
    if (!m_finished)
        finish(ParaStyle());
}

void DocumentWriter::setFontFamily(int font, const QString& family)
{
    flushRun();
    m_families.insert(font, family);
    m_formats.clear();
}

void DocumentWriter::clearColors()
{
    flushRun();
    m_colors.clear();
    m_formats.clear();
}

void DocumentWriter::addColor(const QColor& color)
{
    flushRun();
    m_colors.push_back(color);
    m_formats.clear();
}

void DocumentWriter::addCharacter(char16_t unit, const CharStyle& chars, const ParaStyle& para)
{
    add(unit, chars, para);
}

void DocumentWriter::endParagraph(const CharStyle& chars, const ParaStyle& para)
{
    if (!m_breaks.paragraphEnd()) {
        add(u'\u2028', chars, para, spacingPixels(para));
        return;
    }
    applyBlockFormat(para);
    add(u'\u2029', chars, para, spacingPixels(para));
}

void DocumentWriter::breakLine(const CharStyle& chars, const ParaStyle& para)
{
    if (m_breaks.lineBreak()) {
        add(u'\u2028', chars, para);
        return;
    }
    applyBlockFormat(para);
    add(u'\u2029', chars, para);
}

void DocumentWriter::pause()
{
    if (m_finished || m_paused)
        return;
    flushRun();
    applyWrapMode();
    m_cursor.endEditBlock();
    m_paused = true;
}

// Long runs without a break opportunity are wrapped anywhere, which Qt does in linear
// time; other text at word boundaries, as a box does by default. Chosen inside the
// edit, before the layout that the new content causes, so that Qt never wraps a long
// run word-wise.
void DocumentWriter::applyWrapMode()
{
    QTextOption option = m_document.defaultTextOption();
    const auto mode
        = m_breaks.longUnbrokenRun() ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (option.wrapMode() != mode) {
        option.setWrapMode(mode);
        m_document.setDefaultTextOption(option);
    }
}

void DocumentWriter::resume()
{
    if (!m_paused)
        return;
    m_cursor.beginEditBlock();
    m_paused = false;
}

void DocumentWriter::finish(const ParaStyle& para)
{
    if (m_finished)
        return;
    resume();
    m_finished = true;
    applyBlockFormat(para);
    flushRun();
    applyWrapMode();
    m_cursor.endEditBlock();
    m_document.setUndoRedoEnabled(m_undo);
}

// Appends to the run of text in the current look, which is inserted when the look
// changes. Paragraph and line separators travel in runs too: the cursor turns a
// paragraph separator into a block with the block format in force.
void DocumentWriter::add(char16_t unit, const CharStyle& chars, const ParaStyle& para, double spacing)
{
    if (m_full)
        return;
    if (!m_restrained && m_height.estimate() > HeightGuard::budget * restraintShare)
        m_restrained = true;
    const CharStyle look = shown(chars);
    if (!fitsInHeight(unit, look, para, spacing)) {
        m_full = true;
        return;
    }
    m_breaks.noteCharacter(unit);
    if (!m_run.isEmpty() && !(look == m_runChars))
        flushRun();
    if (m_run.isEmpty())
        m_runChars = look;
    m_run.append(QChar(unit));
    m_atBlockStart = unit == u'\u2029';
}

// `look` is the character's look as shown.
bool DocumentWriter::fitsInHeight(char16_t unit, const CharStyle& look, const ParaStyle& para, double spacing)
{
    const double em = pointsToPixels(look.halfPoints / 2.0);
    if (unit == u'\u2028' || unit == u'\u2029')
        return m_height.endLine(em, m_restrained ? 0.0 : spacing);
    const ParaStyle& shownPara = shown(para);
    const double indent = twipsToExactPixels(
        double(shownPara.leftIndent) + double(shownPara.rightIndent) + double(std::max(shownPara.firstIndent, 0)));
    return m_height.addCharacter(unit, em, indent);
}

CharStyle DocumentWriter::shown(const CharStyle& chars) const
{
    if (!m_restrained || chars.halfPoints <= defaultHalfPoints)
        return chars;
    CharStyle look = chars;
    look.halfPoints = defaultHalfPoints;
    return look;
}

// Indents within half the width the document is laid out at, so that every line holds
// words; a first line never starts left of the box. Remembered for the last paragraph
// asked for, which is the one of nearly every character.
const ParaStyle& DocumentWriter::shown(const ParaStyle& para)
{
    if (m_shownPara && m_shownPara->first == para && m_shownParaRestrained == m_restrained)
        return m_shownPara->second;
    ParaStyle look;
    look.alignment = para.alignment;
    if (!m_restrained) {
        look.spaceBefore = std::clamp(para.spaceBefore, 0, maxTwips);
        look.spaceAfter = std::clamp(para.spaceAfter, 0, maxTwips);
        double left = std::clamp(para.leftIndent, 0, maxTwips);
        double right = std::clamp(para.rightIndent, 0, maxTwips);
        double first = std::clamp(para.firstIndent, -maxTwips, maxTwips);
        const double limit = pixelsToTwips(m_width / 2);
        const double total = left + right + std::max(first, 0.0);
        if (total > limit) {
            const double scale = limit / total;
            left *= scale;
            right *= scale;
            first = first > 0 ? first * scale : first;
        }
        look.leftIndent = static_cast<int>(left);
        look.rightIndent = static_cast<int>(right);
        look.firstIndent = static_cast<int>(std::max(first, -left));
    }
    m_shownPara.emplace(para, look);
    m_shownParaRestrained = m_restrained;
    return m_shownPara->second;
}

double DocumentWriter::spacingPixels(const ParaStyle& para)
{
    const ParaStyle& look = shown(para);
    return twipsToExactPixels(double(look.spaceBefore) + double(look.spaceAfter));
}

void DocumentWriter::flushRun()
{
    if (m_run.isEmpty())
        return;
    m_cursor.insertText(m_run, formatOf(m_runChars));
    m_run.clear();
}

// Gives the block being written the paragraph's format, when it has another.
void DocumentWriter::applyBlockFormat(const ParaStyle& para)
{
    const ParaStyle look = shown(para);
    if (m_blockPara == look)
        return;
    flushRun();
    QTextBlockFormat format;
    format.setAlignment(look.alignment);
    format.setLeftMargin(twipsToPoints(look.leftIndent));
    format.setRightMargin(twipsToPoints(look.rightIndent));
    format.setTextIndent(twipsToPoints(look.firstIndent));
    format.setTopMargin(twipsToPoints(look.spaceBefore));
    format.setBottomMargin(twipsToPoints(look.spaceAfter));
    m_cursor.setBlockFormat(format);
    m_blockPara = look;
}

const QTextCharFormat& DocumentWriter::formatOf(const CharStyle& chars)
{
    auto known = m_formats.constFind(chars);
    if (known != m_formats.constEnd())
        return *known;
    ++m_formatsMade;
    if (m_formatsMade > maxCharFormats) {
        const CharStyle plain = simplified(chars);
        known = m_formats.constFind(plain);
        if (known != m_formats.constEnd())
            return *known;
        return *m_formats.insert(plain, charFormat(plain));
    }
    return *m_formats.insert(chars, charFormat(chars));
}

QTextCharFormat DocumentWriter::charFormat(const CharStyle& chars) const
{
    QTextCharFormat format;
    format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chars.italic);
    format.setUnderlineStyle(chars.underline);
    format.setFontStrikeOut(chars.strike);
    format.setFontPointSize(chars.halfPoints / 2.0);
    format.setVerticalAlignment(chars.vertical);
    if (chars.caps)
        format.setFontCapitalization(QFont::AllUppercase);
    const auto family = m_families.constFind(chars.font);
    if (family != m_families.constEnd() && !family->isEmpty())
        format.setFontFamilies(QStringList{*family});
    const auto colorAt = [this](int index) {
        return index < 0 || static_cast<std::size_t>(index) >= m_colors.size()
            ? QColor()
            : m_colors[static_cast<std::size_t>(index)];
    };
    if (const QColor color = colorAt(chars.foreground); color.isValid())
        format.setForeground(color);
    if (const QColor color = colorAt(chars.background); color.isValid())
        format.setBackground(color);
    return format;
}

} // namespace quillmark::richtext
