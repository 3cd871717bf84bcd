#pragma once

#include "break_planner.h"
#include "height_guard.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

#include <optional>
#include <utility>
#include <vector>

class QTextDocument;

namespace quillmark::richtext {

// Font sizes in half points, as RTF gives them: 1 to 1638 points, 12 by default.
inline constexpr int minHalfPoints = 2;
inline constexpr int maxHalfPoints = 3276;
inline constexpr int defaultHalfPoints = 24;
// Lengths in twips (1/20 point) are kept within what the largest page holds, 22 inches,
// so that sums of a few of them never overflow.
inline constexpr int maxTwips = 22 * 1440;

// The look of a character. Fonts and colours are numbers that the writer's tables name.
struct CharStyle {
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool caps = false;
    QTextCharFormat::UnderlineStyle underline = QTextCharFormat::NoUnderline;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
    int halfPoints = defaultHalfPoints; // within minHalfPoints..maxHalfPoints
    int font = -1;
    int foreground = -1;
    int background = -1;

    bool operator==(const CharStyle&) const = default;
};

/// The hash of a character style, for the writer's format cache.
size_t qHash(const CharStyle& style, size_t hashSeed = 0);

// The look of a paragraph; lengths in twips, each within -maxTwips..maxTwips.
struct ParaStyle {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;

    bool operator==(const ParaStyle&) const = default;
};

// Writes a loaded rich-text document into a QTextDocument: the one place that touches
// the document. It gathers characters into runs of one look, keeps the character formats
// it made, gives blocks their paragraph format, and shapes the document so that the box
// lays it out in time linear in its size: line ends as the BreakPlanner says, the wrap
// mode chosen for long unbroken runs, and the height kept within HeightGuard's budget.
//
// It keeps every word: sizes, indents and spacing are shown as written while the
// document stays short, indents never take more than half the box's width, and once
// the document is a quarter of the way to the budget further text is shown in at most
// the default size without indents or spacing. Only a document that is that tall in
// plain type is cut where it passes the budget.
class DocumentWriter {
public:
    /// Empties `document` for new content read from `inputSize` bytes; keeps no undo step.
    DocumentWriter(QTextDocument& document, qsizetype inputSize);
    DocumentWriter(const DocumentWriter&) = delete;
    DocumentWriter& operator=(const DocumentWriter&) = delete;
    ~DocumentWriter();

    /// Names the family of font number `font` for text written from now on.
    void setFontFamily(int font, const QString& family);
    /// Empties the colour table.
    void clearColors();
    /// Appends a colour to the table; an invalid colour stands for "automatic".
    void addColor(const QColor& color);
    /// The number of colours in the table.
    std::size_t colorCount() const { return m_colors.size(); }

    /// Adds one character that is not a line end, in `chars`, to a paragraph formatted `para`.
    void addCharacter(char16_t unit, const CharStyle& chars, const ParaStyle& para);
    /// Ends the paragraph formatted `para`; its mark is in `chars`.
    void endParagraph(const CharStyle& chars, const ParaStyle& para);
    /// Breaks the line inside a paragraph formatted `para`.
    void breakLine(const CharStyle& chars, const ParaStyle& para);
    /// True once the height guard has stopped the writing; what is added after is dropped.
    bool full() const { return m_full; }
    /// True where a paragraph has just ended (or nothing is written yet): where a pause
    /// costs the layout no paragraph laid out twice.
    bool atBlockStart() const { return m_atBlockStart; }

    /// Formats the last paragraph as `para`, writes what is pending and hands the document back.
    void finish(const ParaStyle& para);
    /// Writes what is pending and ends the edit, so that the document is laid out and
    /// shown as far as it is written, until resume(). Only the first pause reports the
    /// content as new to the document's layout, which then lays it out a step per turn
    /// of the event loop; each later one reports what was added since the last, which
    /// Qt lays out at once. A paragraph is laid out whole each time it changes: pausing
    /// where atBlockStart() keeps each laid out once.
    void pause();
    /// Opens the edit again after pause(), for more writing.
    void resume();
    /// Gives up a document that is gone, touching nothing of it: writes nothing more.
    void abandon() { m_finished = true; }

private:
    /// Appends a unit to the run in its look, if it fits in the height budget.
    void add(char16_t unit, const CharStyle& chars, const ParaStyle& para, double spacing = 0);
    /// Whether the unit, shown in `look`, fits in the height budget; adds it to the estimate.
    bool fitsInHeight(char16_t unit, const CharStyle& look, const ParaStyle& para, double spacing);
    /// The look given to `chars`: restrained sizes past the restraint point.
    CharStyle shown(const CharStyle& chars) const;
    /// The look given to `para`: indents within half the width, none past the restraint point.
    const ParaStyle& shown(const ParaStyle& para);
    /// Inserts the run of text gathered so far.
    void flushRun();
    /// Sets the document's wrapping for the text written so far.
    void applyWrapMode();
    /// Gives the block being written the paragraph's look, when it has another.
    void applyBlockFormat(const ParaStyle& para);
    /// The format for a look, made once; past maxCharFormats a simplified one.
    const QTextCharFormat& formatOf(const CharStyle& chars);
    /// Makes the format for a look.
    QTextCharFormat charFormat(const CharStyle& chars) const;
    /// The space before and after a paragraph, in pixels.
    double spacingPixels(const ParaStyle& para);

    QTextDocument& m_document;
    QTextCursor m_cursor;
    bool m_undo;
    bool m_finished = false;
    bool m_paused = false;
    bool m_atBlockStart = true;
    double m_width; // the width the document is laid out at, in pixels
    BreakPlanner m_breaks;
    HeightGuard m_height;
    bool m_restrained = false; // sizes, indents and spacing are shown plain from here on
    bool m_full = false;
    std::optional<std::pair<ParaStyle, ParaStyle>> m_shownPara; // the last paragraph look asked for, and its answer
    bool m_shownParaRestrained = false;

    QHash<int, QString> m_families;
    std::vector<QColor> m_colors;
    QHash<CharStyle, QTextCharFormat> m_formats; // those made since the tables last changed
    qsizetype m_formatsMade = 0;
    std::optional<ParaStyle> m_blockPara; // the format of the block being written
    QString m_run;
    CharStyle m_runChars;
};

} // namespace quillmark::richtext
