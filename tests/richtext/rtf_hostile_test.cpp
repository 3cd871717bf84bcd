#include "quillmark/richtext/box_layout.h"

#include "test_support.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

namespace {

using quillmark::richtext::resultText;

QByteArray repeated(const char* piece, int times)
{
    return QByteArray(piece).repeated(times);
}

struct HostileCase {
    const char* name;
    QByteArray rtf;
    QString text;
};

class HostileDocument : public ::testing::TestWithParam<HostileCase> {};

// Documents made to break a reader: each loads, and shows what could be read.
TEST_P(HostileDocument, LoadsAndShowsWhatCouldBeRead)
{
    EXPECT_EQ(resultText(GetParam().rtf), GetParam().text);
}

const std::vector<HostileCase> hostileCases = {
    {"deep_nesting_closed", "{\\rtf1 a" + repeated("{", 200000) + "deep" + repeated("}", 200000) + "b}",
        QStringLiteral("ab")},
    {"deep_nesting_never_closed", "{\\rtf1 a" + repeated("{\\b x", 200000), QStringLiteral("a") + QString(255, u'x')},
    {"deep_nesting_keeps_formatting_stack_bounded",
        "{\\rtf1 " + repeated("{\\b0 ", 100000) + repeated("}", 100000) + "end}", QStringLiteral("end")},
    {"deep_skipped_destination", "{\\rtf1 a{\\*\\x" + repeated("{", 100000) + repeated("}", 100001) + "b}",
        QStringLiteral("ab")},
    {"only_the_opening", "{\\rtf", QString()},
    {"truncated_in_word", "{\\rtf1 ab\\pa", QStringLiteral("ab")},
    {"truncated_after_backslash", "{\\rtf1 ab\\", QStringLiteral("ab")},
    {"truncated_in_hex", "{\\rtf1 ab\\'e", QStringLiteral("ab")},
    {"truncated_in_parameter", "{\\rtf1 ab\\fs-", QStringLiteral("ab-")},
    {"truncated_in_font_table", "{\\rtf1{\\fonttbl{\\f0 Ari", QString()},
    {"truncated_after_unicode", "{\\rtf1 a\\u8364", QStringLiteral(u"a\u20AC")},
    {"truncated_in_binary", "{\\rtf1 a\\bin100 xyz", QStringLiteral("a")},
    {"extra_closing_braces", "{\\rtf1 a}}}}b", QStringLiteral("a")},
    {"closing_brace_inside_text", "{\\rtf1 a}b}", QStringLiteral("a")},
    {"huge_binary_count", "{\\rtf1 a\\bin99999999999999999999 secret}", QStringLiteral("a")},
    {"negative_binary_count", "{\\rtf1 a\\bin-5 b}", QStringLiteral("ab")},
    {"overlong_word", "{\\rtf1 a\\" + repeated("x", 100000) + " b}", QStringLiteral("ab")},
    {"overlong_parameter", "{\\rtf1 a\\fs" + repeated("9", 100000) + " b}", QStringLiteral("ab")},
    {"huge_unicode", "{\\rtf1 a\\u99999999999?b}", QStringLiteral(u"a\uFFFDb")},
    {"huge_negative_unicode", "{\\rtf1 a\\u-99999999999?b}", QStringLiteral(u"a\uFFFDb")},
    {"huge_fallback_count", "{\\rtf1 {\\uc2147483647\\u8364 skipped}shown}", QStringLiteral(u"\u20ACshown")},
    {"negative_fallback_count", "{\\rtf1 \\uc-5\\u8364 x}", QStringLiteral(u"\u20ACx")},
    {"huge_indexes", "{\\rtf1\\f2147483647\\cf2147483647\\highlight-7\\deff-1 a\\plain b}", QStringLiteral("ab")},
    {"control_bytes",
        QByteArray("{\\rtf1 a\0b\x01"
                   "c\x7f"
                   "d\x1b"
                   "e}",
            17),
        QStringLiteral(u"abc\u007Fde")},
    {"structure_characters_from_unicode", "{\\rtf1 a\\u65532?\\u-560?\\u-559?b}", QStringLiteral("ab")},
    {"paragraph_separator_from_unicode", "{\\rtf1 a\\u8233?b}", QStringLiteral("a\nb")},
    {"many_empty_groups", "{\\rtf1 a" + repeated("{}", 100000) + "b}", QStringLiteral("ab")},
    {"many_font_entries", "{\\rtf1{\\fonttbl" + repeated("\\f1 x;", 100000) + "}a}", QStringLiteral("a")},
    {"colour_table_without_entries", "{\\rtf1{\\colortbl}\\cf1 a}", QStringLiteral("a")},
    {"star_at_document_level", "{\\rtf1\\*\\unknown a}", QStringLiteral("a")},
    {"destination_at_document_level", "{\\rtf1\\pict a}", QStringLiteral("a")},
    {"rtf_inside_rtf_text", "{\\rtf1 a{\\rtf1 b}c}", QStringLiteral("abc")},
    {"many_alternatives_groups", "{\\rtf1 " + repeated("{\\upr{a}{\\*\\ud{b}}}", 50000) + "}", QString(50000, u'b')},
    {"deeply_nested_alternatives", "{\\rtf1 a" + repeated("{\\upr{\\*\\ud ", 100000) + repeated("}", 200000) + "b}",
        QStringLiteral("ab")},
    // Past a few times the document's size of looking ahead, a \upr group shows every form.
    {"unclosed_nested_alternatives", "{\\rtf1 a" + repeated("{\\upr{x}{\\*\\ud y", 30000),
        QStringLiteral("ayyyy") + QStringLiteral("xy").repeated(123)},
    {"binary_braces_do_not_end_groups", "{\\rtf1 a{\\*\\x\\bin6 }}}}}}}b}", QStringLiteral("ab")},
};

INSTANTIATE_TEST_SUITE_P(Table, HostileDocument, ::testing::ValuesIn(hostileCases),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace

namespace {

using namespace quillmark::richtext;
using quillmark::richtext::test::mostLineSeparatorsInABlock;

struct LineEndCase {
    const char* name;
    QByteArray bytes;
    QString text;
};

class ManyLineEnds : public ::testing::TestWithParam<LineEndCase> {};

// A document of nothing but line ends keeps its text, while the blocks it makes stay
// few (each costs the box time and memory) and none holds more than kBlockLines line
// separators (the box lays a block out as a whole, in time that grows faster than its
// lines).
TEST_P(ManyLineEnds, KeepTheTextInBoundedBlocks)
{
    QTextDocument document;
    loadDocument(document, GetParam().bytes);
    EXPECT_EQ(boxText(document), GetParam().text);
    EXPECT_LE(mostLineSeparatorsInABlock(document), kBlockLines);
    EXPECT_LE(document.blockCount(), 4096 + GetParam().bytes.size() / 32);
}

INSTANTIATE_TEST_SUITE_P(Table, ManyLineEnds,
    ::testing::Values(
        LineEndCase{"rtf_paragraphs", "{\\rtf1 " + QByteArray("\\par").repeated(100000) + "}", QString(100000, u'\n')},
        LineEndCase{"rtf_line_breaks", "{\\rtf1 " + QByteArray("a\\line ").repeated(100000) + "}",
            QStringLiteral("a\n").repeated(100000)},
        LineEndCase{"rtf_unicode_separators", "{\\rtf1 " + QByteArray("\\u8232?\\u8233?").repeated(50000) + "}",
            QString(100000, u'\n')}),
    [](const auto& row) { return std::string(row.param.name); });

// Paragraphs as written, each its own block, while a document is not made of them.
TEST(ManyLineEnds, OrdinaryParagraphsStayBlocks)
{
    QTextDocument document;
    loadDocument(document, "{\\rtf1 " + QByteArray("\\qc centred line of a real length\\par ").repeated(3000) + "}");
    EXPECT_EQ(document.blockCount(), 3001);
    EXPECT_EQ(mostLineSeparatorsInABlock(document), 0);
}

// Past a few thousand distinct character formats a document keeps further ones only
// by their bold, italic, underline and strike-through: the text stays whole.
TEST(ManyFormats, KeepTheTextAndTheBasicLook)
{
    QByteArray rtf = "{\\rtf1 ";
    QString expected;
    for (int i = 0; i < 6000; ++i) {
        rtf += "{\\b\\f" + QByteArray::number(i) + "\\fs" + QByteArray::number(10 + i % 10) + " w"
            + QByteArray::number(i) + " }";
        expected += u'w' + QString::number(i) + u' ';
    }
    rtf += "}";
    QTextDocument document;
    loadDocument(document, rtf);
    EXPECT_EQ(boxText(document), expected);

    QTextCursor first(&document);
    first.setPosition(2);
    EXPECT_EQ(first.charFormat().fontPointSize(), 5.0);
    EXPECT_TRUE(first.charFormat().font().bold());
    QTextCursor last(&document);
    last.movePosition(QTextCursor::End);
    last.movePosition(QTextCursor::Left);
    EXPECT_EQ(last.charFormat().fontPointSize(), 12.0);
    EXPECT_TRUE(last.charFormat().font().bold());
}

} // namespace

namespace {

using namespace quillmark::richtext;

struct TallCase {
    const char* name;
    QByteArray bytes;
    QString fullText;
    bool whole; // false: the document is too tall even in plain type, and is cut
};

class TallDocument : public ::testing::TestWithParam<TallCase> {};

// Documents that would be laid out taller than Qt can lay out keep every word: absurd
// sizes, indents and spacing are shown smaller. Only a document that is that tall in
// plain type is cut where it would become too tall. Either way the box lays it out.
// (Should the guard fail, the layout below hangs and the test's time limit ends it.)
TEST_P(TallDocument, KeepsItsWordsAndTheBoxLaysItOut)
{
    QTextDocument document;
    document.setTextWidth(440);
    loadDocument(document, GetParam().bytes);
    const QString text = boxText(document);
    EXPECT_LT(document.documentLayout()->documentSize().height(), kLayoutLimit);
    if (GetParam().whole) {
        EXPECT_EQ(text, GetParam().fullText);
    } else {
        EXPECT_LT(text.size(), GetParam().fullText.size());
        EXPECT_EQ(GetParam().fullText.left(text.size()), text);
        EXPECT_GT(text.size(), 0);
    }
}

// Paragraphs of a few words whose paragraph values are all `values`, about 50 kB.
QByteArray paragraphsWith(const QByteArray& values)
{
    return "{\\rtf1 " + ("\\pard" + values + " Some words of a paragraph\\par ").repeated(50000 / (values.size() + 32))
        + "}";
}

QString paragraphsText(const QByteArray& values)
{
    return QStringLiteral("Some words of a paragraph\n").repeated(50000 / (values.size() + 32));
}

const QByteArray nearLimits = "\\li2147483647\\ri2147483647\\fi2147483647\\sb2147483647\\sa2147483647";
const QByteArray negativeLimits = "\\li-2147483647\\ri-2147483647\\fi-2147483647\\sb-2147483647\\sa-2147483647\\fs-7";
const QByteArray tabStops = "\\tx2147483647\\tqr\\tx-2147483647\\tldot\\tb2147483647";
const QByteArray mixedLimits = "\\li2147483647\\ri1\\fi-2147483647\\sb-1\\sa2147483647\\fs99999999";

INSTANTIATE_TEST_SUITE_P(Table, TallDocument,
    ::testing::Values(TallCase{"paragraphs_in_huge_type", "{\\rtf1\\fs3276 " + QByteArray("\\par").repeated(5000) + "}",
                          QString(5000, u'\n'), true},
        TallCase{"paragraph_spacing", "{\\rtf1\\sa32767 " + QByteArray("a\\par ").repeated(5000) + "}",
            QStringLiteral("a\n").repeated(5000), true},
        TallCase{"line_breaks_in_large_type", "{\\rtf1\\fs200 " + QByteArray("\\line ").repeated(100000) + "}",
            QString(100000, u'\n'), true},
        TallCase{"indent_wider_than_the_box", "{\\rtf1\\li30000\\fs100 " + QByteArray("x ").repeated(50000) + "}",
            QStringLiteral("x ").repeated(50000), true},
        TallCase{"wide_characters_wrapping", "{\\rtf1\\fs400 " + QByteArray("\\u65021? ").repeated(60000) + "}",
            (QString(QChar(0xFDFD)) + u' ').repeated(60000), true},
        TallCase{"words_in_large_type", "{\\rtf1\\fs200 " + QByteArray("WWW ").repeated(200000) + "}",
            QStringLiteral("WWW ").repeated(200000), true},
        // Sums of values near the limits of a 32-bit parameter overflowed an int.
        TallCase{"values_near_the_limits", paragraphsWith(nearLimits), paragraphsText(nearLimits), true},
        TallCase{
            "negative_values_near_the_limits", paragraphsWith(negativeLimits), paragraphsText(negativeLimits), true},
        TallCase{"tab_stops_near_the_limits", paragraphsWith(tabStops), paragraphsText(tabStops), true},
        TallCase{"mixed_values_near_the_limits", paragraphsWith(mixedLimits), paragraphsText(mixedLimits), true},
        TallCase{"really_tall_in_plain_type", "{\\rtf1 " + QByteArray("x\\\n").repeated(300000) + "}",
            QStringLiteral("x\n").repeated(300000), false}),
    [](const auto& row) { return std::string(row.param.name); });

// Indents never take more than half the width the document is laid out at, and a
// first line never starts left of the box: every line has room for words.
TEST(TallDocument, HugeIndentsLeaveRoomForWords)
{
    QTextDocument document;
    document.setTextWidth(440);
    loadDocument(document, "{\\rtf1\\li2147483647\\ri2147483647\\fi-2147483647 a\\par\\pard\\li720\\fi-360 b\\par}");
    const QTextBlockFormat huge = document.begin().blockFormat();
    EXPECT_GT(huge.leftMargin(), 0);
    EXPECT_LE(huge.leftMargin() + huge.rightMargin(), 220);
    EXPECT_GE(huge.textIndent(), -huge.leftMargin());
    const QTextBlockFormat ordinary = document.begin().next().blockFormat();
    EXPECT_EQ(ordinary.leftMargin(), 36.0);
    EXPECT_EQ(ordinary.textIndent(), -18.0);
}

// The guard leaves ordinary documents alone, long ones included.
TEST(TallDocument, LongOrdinaryTextIsShownWhole)
{
    const QByteArray line = "The quick brown fox jumps over the lazy dog, again and again.";
    QTextDocument document;
    document.setTextWidth(440);
    loadDocument(document, "{\\rtf1 " + (line + "\\par ").repeated(20000) + "}");
    EXPECT_EQ(boxText(document), QString::fromLatin1(line + "\n").repeated(20000));

    const QByteArray numbers = QByteArray("12345678 ").repeated(200000);
    loadDocument(document, "{\\rtf1 " + numbers + "}");
    EXPECT_EQ(boxText(document), QString::fromLatin1(numbers));
}

} // namespace

namespace {

using namespace quillmark::richtext;

struct RunCase {
    const char* name;
    QByteArray bytes;
    QString text;
    QTextOption::WrapMode wrapMode;
};

class UnbrokenRun : public ::testing::TestWithParam<RunCase> {};

// Qt wraps a run of text with nowhere to break a line in time that grows with the
// square of its length, and anywhere in linear time. A document holding a run longer
// than 2000 characters is wrapped anywhere; words of real length keep word wrapping.
// The text is never changed for it.
TEST_P(UnbrokenRun, LongRunsAreWrappedAnywhere)
{
    QTextDocument document;
    loadDocument(document, GetParam().bytes);
    EXPECT_EQ(boxText(document), GetParam().text);
    EXPECT_EQ(document.defaultTextOption().wrapMode(), GetParam().wrapMode);
}

INSTANTIATE_TEST_SUITE_P(Table, UnbrokenRun,
    ::testing::Values(
        RunCase{"run", "{\\rtf1 " + QByteArray(5000, 'x') + "}", QString(5000, u'x'), QTextOption::WrapAnywhere},
        RunCase{"rtf_run_across_groups", "{\\rtf1 " + QByteArray("{\\b xxxxx}").repeated(1000) + "}",
            QString(5000, u'x'), QTextOption::WrapAnywhere},
        RunCase{"longest_word_left_alone", "{\\rtf1 " + QByteArray(2000, 'y') + " " + QByteArray(2000, 'z') + "}",
            QString(2000, u'y') + u' ' + QString(2000, u'z'), QTextOption::WrapAtWordBoundaryOrAnywhere},
        RunCase{"line_end_restarts_the_count",
            "{\\rtf1 " + QByteArray(1500, 'y') + "\\par " + QByteArray(1500, 'z') + "}",
            QString(1500, u'y') + u'\n' + QString(1500, u'z'), QTextOption::WrapAtWordBoundaryOrAnywhere}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
