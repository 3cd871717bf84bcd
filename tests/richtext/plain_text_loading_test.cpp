/*
 * Checks how the bytes of a result turn into the text a box shows. The opening bytes decide
 * between RTF and plain text, a code page decodes the characters, and the outcome is read back
 * with '\n' for each line end. Three tables put their rows through looksLikeRtf() or resultText(),
 * the last of them with a codec handed in. Two further tests load RTF into the document of a real
 * QTextEdit, to see what becomes of its earlier content and its undo history.
 */
#include "test_support.h"

#include "quillmark/codepage/text_codec.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace quillmark::richtext;

// The name becomes the last part of the test's name, so it must be unique in its table and use
// only letters, digits and underscores, as GoogleTest requires.
struct DetectCase {
    const char* name;
    QByteArray bytes;
    bool rtf;
};

class LooksLikeRtf : public ::testing::TestWithParam<DetectCase> {};

TEST_P(LooksLikeRtf, DecidesByTheFirstBytes)
{
    EXPECT_EQ(looksLikeRtf(GetParam().bytes), GetParam().rtf);
}

// The five bytes {\rtf must stand at the very start and in lower case; nothing need follow them. A
// blank, a line end or a byte order mark in front makes the bytes plain text.
INSTANTIATE_TEST_SUITE_P(Table, LooksLikeRtf,
    ::testing::Values(DetectCase{"rtf_document", QByteArray("{\\rtf1\\ansi x}"), true},
        DetectCase{"bare_opening", QByteArray("{\\rtf"), true}, DetectCase{"empty", QByteArray(), false},
        DetectCase{"numbers", QByteArray("1234 5678\r\n"), false},
        DetectCase{"leading_blank", QByteArray(" {\\rtf1 x}"), false},
        DetectCase{"leading_line_end", QByteArray("\r\n{\\rtf1 x}"), false},
        DetectCase{"upper_case", QByteArray("{\\RTF1 x}"), false},
        DetectCase{"byte_order_mark", QByteArray("\xEF\xBB\xBF{\\rtf1 x}"), false},
        DetectCase{"other_group", QByteArray("{\\rt x}"), false}),
    [](const auto& row) { return std::string(row.param.name); });

struct PlainCase {
    const char* name;
    QByteArray bytes;
    QString text;
};

class PlainTextLoading : public ::testing::TestWithParam<PlainCase> {};

// No codec is passed here, so these rows pin down the default, Windows-1252.
TEST_P(PlainTextLoading, ShowsWindows1252TextWithLineEndsAsParagraphs)
{
    EXPECT_EQ(resultText(GetParam().bytes), GetParam().text);
}

// CR LF counts as one line end, a lone CR or LF as one each. In mixed_line_ends, "a\r\n\rb" has CR
// LF and then CR, giving two ends, and "b\n\r\nc" has LF and then CR LF, again two. In high_bytes,
// 0x80 becomes the euro sign, while 0x81, which Windows-1252 leaves undefined, is kept as U+0081.
// The no-break space literal is split in two because the b would otherwise be read as another
// digit of the hex escape.
INSTANTIATE_TEST_SUITE_P(Table, PlainTextLoading,
    ::testing::Values(PlainCase{"empty", QByteArray(), QString()},
        PlainCase{"empty_line_of_a_reset", QByteArray("\r\n"), QStringLiteral("\n")},
        PlainCase{"numbers_with_crlf", QByteArray("3052 2116 \r\n"), QStringLiteral("3052 2116 \n")},
        PlainCase{"crlf_lines", QByteArray("a\r\nb\r\nc"), QStringLiteral("a\nb\nc")},
        PlainCase{"lf_lines", QByteArray("a\nb\n"), QStringLiteral("a\nb\n")},
        PlainCase{"lone_cr_lines", QByteArray("a\rb\r"), QStringLiteral("a\nb\n")},
        PlainCase{"mixed_line_ends", QByteArray("a\r\n\rb\n\r\nc"), QStringLiteral("a\n\nb\n\nc")},
        PlainCase{"lf_cr_is_two_line_ends", QByteArray("a\n\rb"), QStringLiteral("a\n\nb")},
        PlainCase{"error_code", QByteArray("#error2\r\n"), QStringLiteral("#error2\n")},
        PlainCase{"high_bytes", QByteArray("caf\xE9 \x80 \x93q\x94 \x81"),
            QStringLiteral(u"caf\u00E9 \u20AC \u201Cq\u201D \u0081")},
        PlainCase{"html_stays_literal", QByteArray("<b>AB</b>&amp;C"), QStringLiteral("<b>AB</b>&amp;C")},
        PlainCase{"rtf_lookalike_after_blank", QByteArray(" {\\rtf1 \\b x}"), QStringLiteral(" {\\rtf1 \\b x}")},
        PlainCase{"tab_kept", QByteArray("a\tb"), QStringLiteral("a\tb")},
        PlainCase{"no_break_space_kept",
            QByteArray("a\xA0"
                       "b"),
            QStringLiteral(u"a\u00A0b")}),
    [](const auto& row) { return std::string(row.param.name); });

// The front end loads into the box's own document and reads the box's text, which
// is Qt's plain text but for the no-break spaces that it keeps.
TEST(LoadDocument, ReplacesTheBoxContentAndTheBoxReportsThePlainText)
{
    QTextEdit box;
    box.setPlainText(QStringLiteral("old text"));
    // In RTF \~ is a no-break space, \par ends a paragraph and \line breaks a line inside one;
    // both kinds of end read back as '\n'.
    const QByteArray rtf("{\\rtf1\\ansi {\\b new}\\~text\\par second\\line line}");
    loadDocument(*box.document(), rtf);
    EXPECT_EQ(box.toPlainText(), QStringLiteral("new text\nsecond\nline"));
    EXPECT_EQ(boxText(*box.document()), QStringLiteral(u"new\u00A0text\nsecond\nline"));

    // A second load into the same document shows that the content is replaced and not added to.
    loadDocument(*box.document(), "{\\rtf1 1\\par 2}");
    EXPECT_EQ(box.toPlainText(), QStringLiteral("1\n2"));
}

TEST(LoadDocument, LeavesNoUndoStepAndKeepsUndoEnabled)
{
    QTextEdit box;
    box.setPlainText(QStringLiteral("typed"));
    loadDocument(*box.document(), "{\\rtf1 loaded\\par text}");
    EXPECT_FALSE(box.document()->isUndoAvailable());
    // An undo that had been switched off would also report nothing to undo, so both states are
    // checked.
    EXPECT_TRUE(box.document()->isUndoRedoEnabled());
    // With no step to take back this changes nothing: neither "typed" nor an empty box returns.
    box.undo();
    EXPECT_EQ(box.toPlainText(), QStringLiteral("loaded\ntext"));
}

struct LoadCase {
    const char* name;
    QByteArray bytes;
    QString text;
};

class LoadWithCodec : public ::testing::TestWithParam<LoadCase> {};

// The given codec decodes plain text, and RTF where the document names no code page;
// a code page the document names wins.
TEST_P(LoadWithCodec, DecodesPlainTextAndRtfsDefault)
{
    EXPECT_EQ(resultText(GetParam().bytes, *quillmark::TextCodec::forCodePage(1251)), GetParam().text);
}

// Byte 0xE9 shows which code page wins: it is U+00E9 where the document names 1252, but U+0439
// where it names the unknown 99999 and the given 1251 applies. A font's character set counts as
// well: under \fcharset161, which is Greek, 0xE1 becomes alpha. The row without a code page mixes
// an escaped byte with a raw one, and both go through 1251.
INSTANTIATE_TEST_SUITE_P(Table, LoadWithCodec,
    ::testing::Values(
        LoadCase{"plain", QByteArray("\xCF\xF0\xE8\r\n\x88"), QStringLiteral(u"\u041F\u0440\u0438\n\u20AC")},
        LoadCase{"rtf_without_code_page", QByteArray("{\\rtf1\\ansi \\'cf\xf0}"), QStringLiteral(u"\u041F\u0440")},
        LoadCase{
            "rtf_naming_its_code_page", QByteArray("{\\rtf1\\ansi\\ansicpg1252 \\'e9}"), QStringLiteral(u"\u00E9")},
        LoadCase{"rtf_font_charset", QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset161 Greek;}}\\f0\\'e1}"),
            QStringLiteral(u"\u03B1")},
        LoadCase{"rtf_unknown_code_page", QByteArray("{\\rtf1\\ansicpg99999 \\'e9}"), QStringLiteral(u"\u0439")}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
