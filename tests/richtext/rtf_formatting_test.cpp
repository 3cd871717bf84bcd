/*
 * Checks that formatting in small RTF documents reaches the QTextDocument that loadDocument fills.
 * A table of cases drives the main test: it loads a case's bytes, searches for a piece of text,
 * and compares the formats Qt reports over that piece with the expected look. The case table is
 * built during static initialisation from the shared font and colour tables, the colours and the
 * helper defined above it, so those definitions must stay ahead of it. A separate test at the end
 * walks a whole document to check that fields, pictures and objects leave only plain text formats
 * behind.
 */
#include "test_support.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using namespace quillmark::richtext;

// What must show on every character of a piece of text; unset fields are not checked.
struct Look {
    // The cases fill these fields with designated initializers, which C++ requires in declaration
    // order. Moving a field means reordering the cases that use it.
    std::optional<bool> bold = std::nullopt;
    std::optional<bool> italic = std::nullopt;
    std::optional<bool> underline = std::nullopt;
    std::optional<bool> strike = std::nullopt;
    // Compared exactly. RTF sizes are half points, so expected values such as 8.5 have an exact
    // binary form.
    std::optional<double> points = std::nullopt;
    std::optional<QColor> color = std::nullopt; // invalid: no colour of its own
    std::optional<QColor> background = std::nullopt; // invalid: none
    std::optional<QString> family = std::nullopt;
    std::optional<Qt::Alignment> alignment = std::nullopt;
    std::optional<QTextCharFormat::VerticalAlignment> vertical = std::nullopt;
};

// The piece is searched for from the start of the document and the first match is taken, ignoring
// case, so it must not also occur earlier in the text.
struct FormatCase {
    const char* name;
    QByteArray rtf;
    QString piece;
    Look look;
};

class RtfFormatting : public ::testing::TestWithParam<FormatCase> {};

// A brush that was not set still reports black. Asking whether the property is present keeps "no
// colour of its own" (an invalid QColor) apart from an explicit black.
QColor colorOf(const QBrush& brush, bool set)
{
    return set ? brush.color() : QColor();
}

TEST_P(RtfFormatting, ShowsOnThePiece)
{
    const FormatCase& c = GetParam();
    QTextDocument document;
    loadDocument(document, c.rtf);
    const QTextCursor found = document.find(c.piece);
    // Without this stop, a piece that is missing would give the loop no positions to visit and the
    // case would pass unchecked.
    ASSERT_FALSE(found.isNull()) << "piece not in " << boxText(document).toStdString();
    // A cursor's charFormat() describes the character before it, so the walk starts one past the
    // selection's start and includes its end. For "a bold b" the piece spans 2 to 6, and positions
    // 3, 4, 5 and 6 read the formats of b, o, l and d.
    for (int position = found.selectionStart() + 1; position <= found.selectionEnd(); ++position) {
        QTextCursor at(&document);
        at.setPosition(position);
        const QTextCharFormat format = at.charFormat();
        // Expectations do not stop the loop, so the trace tells which character a failure belongs
        // to.
        SCOPED_TRACE(position);
        const Look& look = c.look;
        if (look.bold) {
            EXPECT_EQ(format.fontWeight() >= QFont::Bold, *look.bold);
        }
        if (look.italic) {
            EXPECT_EQ(format.fontItalic(), *look.italic);
        }
        if (look.underline) {
            EXPECT_EQ(format.fontUnderline(), *look.underline);
        }
        if (look.strike) {
            EXPECT_EQ(format.fontStrikeOut(), *look.strike);
        }
        if (look.points) {
            EXPECT_EQ(format.fontPointSize(), *look.points);
        }
        if (look.color) {
            EXPECT_EQ(colorOf(format.foreground(), format.hasProperty(QTextFormat::ForegroundBrush)), *look.color);
        }
        if (look.background) {
            EXPECT_EQ(colorOf(format.background(), format.hasProperty(QTextFormat::BackgroundBrush)), *look.background);
        }
        if (look.family) {
            // Only the first family counts. value(0) gives an empty string when the list is empty,
            // so a missing family fails the comparison rather than reading out of range.
            EXPECT_EQ(format.fontFamilies().toStringList().value(0), *look.family);
        }
        if (look.alignment) {
            // Alignment belongs to the block, not to the character. The mask drops vertical flags,
            // which would otherwise spoil the equality.
            EXPECT_EQ(at.blockFormat().alignment() & Qt::AlignHorizontal_Mask, *look.alignment);
        }
        if (look.vertical) {
            EXPECT_EQ(format.verticalAlignment(), *look.vertical);
        }
    }
}

// The colour table opens with a bare semicolon, which makes entry 0 the automatic colour. Red,
// blue and yellow are therefore 1, 2 and 3, the numbers the cases pass to \cf, \cb, \highlight and
// \chcbpat.
const QByteArray tables = "{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f1\\fmodern Courier New;}}"
                          "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red255\\green255\\blue0;}";

QByteArray doc(const char* body)
{
    // \deff0 makes font 0 the default, which is why unformatted text is expected in Times New
    // Roman.
    return "{\\rtf1\\ansi\\deff0" + tables + body + "}";
}

// These repeat the entries of the colour table above, so the two must change together.
const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);
const QColor yellow(255, 255, 0);

// Sizes are written in half points: \fs40 is 20 points and \fs17 is 8.5. \fs0 falls back to 12
// points, and \fs99999 is held at 1638 points, which is \fs3276. An alignment word applies to the
// whole paragraph even when it comes after the text, just before \par.
const std::vector<FormatCase> formatCases = {
    {"plain_text", doc("plain"), "plain",
        {.bold = false,
            .italic = false,
            .underline = false,
            .strike = false,
            .points = 12.0,
            .color = QColor(),
            .background = QColor(),
            .family = QStringLiteral("Times New Roman"),
            .alignment = Qt::AlignLeft}},
    {"bold", doc("a {\\b bold} b"), "bold", {.bold = true, .italic = false}},
    {"bold_ends_with_group", doc("a {\\b bold} after"), "after", {.bold = false}},
    {"bold_switched_off", doc("\\b on\\b0 off"), "off", {.bold = false}},
    {"italic", doc("{\\i slanted}"), "slanted", {.bold = false, .italic = true}},
    {"underline", doc("\\ul under\\ulnone over"), "under", {.underline = true}},
    {"underline_none", doc("\\ul under\\ulnone over"), "over", {.underline = false}},
    {"underline_zero", doc("\\ul under\\ul0 over"), "over", {.underline = false}},
    {"underline_double_and_words", doc("{\\uldb double} {\\ulw words}"), "double", {.underline = true}},
    {"underline_dotted", doc("{\\uld dots} {\\ulwave wave}"), "dots", {.underline = true}},
    {"underline_wavy", doc("{\\uld dots} {\\ulwave wave}"), "wave", {.underline = true}},
    {"underline_colour_is_no_underline", doc("{\\ulc1 coloured}"), "coloured", {.underline = false}},
    {"strike", doc("{\\strike struck}"), "struck", {.strike = true}},
    {"double_strike", doc("{\\striked1 struck}"), "struck", {.strike = true}},
    {"size_in_half_points", doc("{\\fs40 large}"), "large", {.points = 20.0}},
    {"odd_half_points", doc("{\\fs17 small}"), "small", {.points = 8.5}},
    {"font", doc("{\\f1 mono}"), "mono", {.family = QStringLiteral("Courier New")}},
    {"double_byte_font_name",
        "{\\rtf1{\\fonttbl{\\f1\\fcharset128 \\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;}}\\f1 mincho}", "mincho",
        {.family = QStringLiteral(u"\uFF2D\uFF33 \u660E\u671D")}},
    {"huge_indents_keep_the_look_of_their_text",
        doc("\\li2147483647\\ri2147483647\\fi-2147483647\\qc\\b\\fs30 kept\\par"), "kept",
        {.bold = true, .points = 15.0, .alignment = Qt::AlignHCenter}},
    {"colour", doc("{\\cf1 red}"), "red", {.color = red}},
    {"colour_auto", doc("\\cf1 a\\cf0 auto"), "auto", {.color = QColor()}},
    {"colour_out_of_table", doc("{\\cf99 none}"), "none", {.color = QColor()}},
    {"highlight", doc("{\\highlight3 marked}"), "marked", {.background = yellow}},
    {"character_background", doc("{\\cb2 blueback}"), "blueback", {.background = blue}},
    {"character_shading", doc("{\\chcbpat1 redback}"), "redback", {.background = red}},
    {"plain_resets", doc("\\b\\i\\ul\\strike\\fs40\\f1\\cf1\\highlight3 a\\plain reset"), "reset",
        {.bold = false,
            .italic = false,
            .underline = false,
            .strike = false,
            .points = 12.0,
            .color = QColor(),
            .background = QColor(),
            .family = QStringLiteral("Times New Roman")}},
    {"combined", doc("{\\b\\i\\ul\\cf2\\fs28 all}"), "all",
        {.bold = true, .italic = true, .underline = true, .points = 14.0, .color = blue}},
    {"superscript", doc("x{\\super 2}"), "2", {.vertical = QTextCharFormat::AlignSuperScript}},
    {"subscript", doc("H{\\sub 2}O"), "2", {.vertical = QTextCharFormat::AlignSubScript}},
    {"centred", doc("\\pard\\qc middle\\par"), "middle", {.alignment = Qt::AlignHCenter}},
    {"right", doc("\\pard\\qr right\\par"), "right", {.alignment = Qt::AlignRight}},
    {"justified", doc("\\pard\\qj even\\par"), "even", {.alignment = Qt::AlignJustify}},
    {"pard_resets_alignment", doc("\\qc a\\par\\pard left\\par"), "left", {.alignment = Qt::AlignLeft}},
    {"alignment_of_last_paragraph", doc("\\qr last"), "last", {.alignment = Qt::AlignRight}},
    {"alignment_set_before_paragraph_mark", doc("\\pard text\\qc\\par"), "text", {.alignment = Qt::AlignHCenter}},
    {"list_label_keeps_its_look", doc("{\\listtext\\f1\\cf1 1.\\tab}Item"), "1.",
        {.color = red, .family = QStringLiteral("Courier New")}},
    {"field_result_formatted", doc("{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt {\\ul\\cf2 link}}}"), "link",
        {.underline = true, .color = blue}},
    {"size_clamped", doc("{\\fs99999 huge}"), "huge", {.points = 1638.0}},
    {"size_zero_is_default", doc("{\\fs0 normal}"), "normal", {.points = 12.0}},
};

// The case name becomes part of the test's name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, RtfFormatting, ::testing::ValuesIn(formatCases),
    [](const auto& row) { return std::string(row.param.name); });

// Links, pictures and objects named by a document are never more than their text:
// no anchor that a click could follow, no image the box would fetch.
TEST(RtfSafety, LinksAndPicturesLeaveTextOnly)
{
    QTextDocument document;
    loadDocument(document,
        "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"https://example.com/\"}{\\fldrslt site}} "
        "{\\field{\\*\\fldinst INCLUDEPICTURE \"https://example.com/p.png\" \\\\d}{\\fldrslt }}"
        "{\\pict\\jpegblip ffd8} {\\object\\objautlink{\\*\\objdata 01}} end}");
    // The three spaces are those written after the first field, the picture and the object. The
    // one after the second \fldrslt only ends the control word, so that field adds nothing.
    EXPECT_EQ(boxText(document), QStringLiteral("site   end"));
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A fragment is a run of characters sharing one format, so looking at each fragment covers
        // all the text of the block.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            EXPECT_FALSE(format.isAnchor());
            EXPECT_TRUE(format.anchorHref().isEmpty());
            EXPECT_FALSE(format.isImageFormat());
            EXPECT_EQ(format.objectType(), QTextFormat::NoObject);
        }
    }
}

} // namespace
