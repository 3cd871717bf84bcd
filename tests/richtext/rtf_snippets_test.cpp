/*
 * Feeds small RTF documents to resultText and compares the plain text it returns with the text
 * written beside each document. The rows sit in one table filled during static initialization,
 * where u turns the expected literals into QString. GoogleTest reads that table when
 * InitGoogleTest registers the tests, so each row becomes a test of its own, and a failing row
 * does not stop the others. A new case needs a new row and no new test body. The rows run from
 * control words and code pages to fields, tables and binary data, and some are malformed on
 * purpose, such as a document whose groups never close.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using quillmark::richtext::resultText;

// One row of the table. The rows are written as brace lists without field names, so the order of
// the fields matters: swapping or inserting one changes what every row means. A row is complete in
// itself: a code page, font table or fallback count that it relies on has to be set in its own
// document, since nothing carries over from the row before.
struct Snippet {
    // Becomes the last part of the test's full name, as in
    // Table/RtfSnippet.ShowsItsPlainText/paragraphs. It is handed over unchanged, so it must be
    // unique in the table, not empty, and made of ASCII letters, digits and underscores;
    // GoogleTest stops the whole run at registration otherwise.
    const char* name;
    // The document as bytes, not as characters. A doubled backslash in the literal is one
    // backslash of RTF, so "\\'e9" is the four bytes of a hex escape, while "\xcf" is a single raw
    // byte above 127. A raw escape takes in every hex digit that follows it, so a letter from a to
    // f or a digit right after it needs a split literal. The array is built from a C string and
    // would end at a raw zero byte, which is why control_bytes_dropped spells its zero as an RTF
    // escape.
    QByteArray rtf;
    QString text;
};

// Adds nothing to the base class but a distinct type: TEST_P and INSTANTIATE_TEST_SUITE_P find
// each other through this name, and GetParam returns the Snippet of the running test.
class RtfSnippet : public ::testing::TestWithParam<Snippet> {};

// The body runs once per row, each time on a fresh fixture object. Keep it free of special cases
// for single rows, because what is particular to a case belongs in its document and its expected
// text.
TEST_P(RtfSnippet, ShowsItsPlainText)
{
    // The comparison is exact, with no trimming or normalizing, so a missing final line end or a
    // plain space in place of U+00A0 fails the row.
    EXPECT_EQ(resultText(GetParam().rtf), GetParam().text);
}

// Keeps the expected texts independent of the source file's encoding: they are UTF-16 literals
// whose characters outside ASCII are written as escapes. An eight-digit escape such as \U0001F600
// takes two code units in the literal and in the QString alike. It runs before main, while the
// table is being filled, so it must not depend on the QApplication that main creates.
QString u(const char16_t* text)
{
    // No length is passed, so the literal is read up to its terminating zero; an expected text
    // with a zero character inside would be cut short there.
    return QString::fromUtf16(text);
}

// Small documents, each showing one thing that real writers emit, with the text the
// box reports. A paragraph mark at the end leaves an empty last line, as the writers'
// own text export shows it.
const std::vector<Snippet> snippets = {
    // Control words and their delimiters.
    {"paragraphs", "{\\rtf1\\ansi First\\par Second}", u(u"First\nSecond")},
    {"final_paragraph_mark", "{\\rtf1\\ansi Text\\par}", u(u"Text\n")},
    {"delimiting_space_taken_once", "{\\rtf1 a\\b  b\\b0 c}", u(u"a bc")},
    {"word_ends_at_non_letter", "{\\rtf1 a\\b*b}", u(u"a*b")},
    {"signed_parameter", "{\\rtf1\\fi-360\\li720 x\\par}", u(u"x\n")},
    {"hyphen_after_word_is_text", "{\\rtf1 a\\tab-b}", u(u"a\t-b")},
    {"unknown_words_ignored", "{\\rtf1 a\\foo12 b\\PAR c}", u(u"abc")},
    {"raw_line_ends_ignored", "{\\rtf1 a\r\nb\nc\rd}", u(u"abcd")},
    {"raw_tab_is_tab", "{\\rtf1 a\tb}", u(u"a\tb")},
    {"backslash_line_end_is_paragraph", "{\\rtf1 a\\\nb\\\r\nc}", u(u"a\nb\nc")},
    {"line_tab_page", "{\\rtf1 a\\line b\\tab c\\page d}", u(u"a\nb\tc\nd")},
    {"page_after_paragraph_adds_no_line", "{\\rtf1 a\\par\\page b\\par\\sect c}", u(u"a\nb\nc")},
    {"escaped_braces_and_backslash", "{\\rtf1 \\{a\\}\\\\b}", u(u"{a}\\b")},
    {"text_after_document_ignored", "{\\rtf1 a}b{c}", u(u"a")},
    {"groups_keep_text", "{\\rtf1 a{b{c}}d}", u(u"abcd")},
    // Special characters.
    {"symbol_words", "{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\emspace\\enspace}",
        u(u"\u2014\u2013\u2022\u2018\u2019\u201C\u201D\u2003\u2002")},
    {"non_breaking_space_kept", "{\\rtf1 a\\~b}", u(u"a\u00A0b")},
    {"optional_and_non_breaking_hyphen", "{\\rtf1 a\\-b\\_c}", u(u"a\u00ADb\u2011c")},
    // Bytes in code pages.
    {"hex_without_code_page_is_1252", "{\\rtf1 caf\\'e9 \\'80\\'93x\\'94}", u(u"caf\u00E9 \u20AC\u201Cx\u201D")},
    {"hex_upper_case", "{\\rtf1\\ansi \\'C9\\'E9}", u(u"\u00C9\u00E9")},
    {"raw_high_byte_in_code_page", "{\\rtf1\\ansi\\ansicpg1251 \xcf\xf0\xe8}", u(u"\u041F\u0440\u0438")},
    {"code_page_1250", "{\\rtf1\\ansi\\ansicpg1250 \\'9c\\'b9\\'ea}", u(u"\u015B\u0105\u0119")},
    {"code_page_1251", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}",
        u(u"\u041F\u0440\u0438\u0432\u0435\u0442")},
    {"code_page_1253", "{\\rtf1\\ansi\\ansicpg1253 \\'e1\\'e2\\'e3}", u(u"\u03B1\u03B2\u03B3")},
    {"code_page_changing_midway", "{\\rtf1 \\'e9\\ansicpg1251\\'e9}", u(u"\u00E9\u0439")},
    {"unknown_code_page_falls_back_to_1252", "{\\rtf1\\ansi\\ansicpg99999 \\'e9}", u(u"\u00E9")},
    {"mac_charset", "{\\rtf1\\mac \\'8e}", u(u"\u00E9")},
    {"font_charset_decides",
        "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset204 Arial "
        "CYR;}{\\f2\\fnil\\fcharset161 Arial Greek;}}"
        "\\f0\\'e9 \\f1\\'e9 \\f2\\'e9 {\\f1\\'e0}\\'e1}",
        u(u"\u00E9 \u0439 \u03B9 \u0430\u03B1")},
    {"ansi_font_in_cyrillic_document",
        "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Times;}{\\f1\\fcharset1 Times;}}\\f0\\'e9\\f1\\'e9}",
        u(u"\u00E9\u0439")},
    {"symbol_font_bullet",
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}{\\f3\\fnil\\fcharset2 Symbol;}}{\\listtext\\f3 \\'b7\\tab}Item\\par}",
        u(u"\u2022\tItem\n")},
    {"wingdings_bullets",
        "{\\rtf1\\ansi{\\fonttbl{\\f4\\fnil\\fcharset2 Wingdings;}}{\\f4 \\'a7 \\'d8 \\'fc \\u61607\\'a7}}",
        u(u"\u25AA \u27A2 \u2713 \u25AA")},
    // Double-byte code pages, by the document's code page or a font's charset.
    {"code_page_932", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'93\\'fa\\'96\\'7b}", u(u"\u3042\u65E5\u672C")},
    {"code_page_932_escaped_and_raw_trail_bytes", "{\\rtf1\\ansi\\ansicpg932 \\'83\\\\\\'b1\\'82a}",
        u(u"\u30BD\uFF71\uFF22")},
    {"code_page_936", "{\\rtf1\\ansi\\ansicpg936 \\'c4\\'e3\\'ba\\'c3}", u(u"\u4F60\u597D")},
    {"code_page_949", "{\\rtf1\\ansi\\ansicpg949 \\'c7\\'d1\\'b1\\'db}", u(u"\uD55C\uAE00")},
    {"code_page_950", "{\\rtf1\\ansi\\ansicpg950 \\'a4\\'a4\\'a4\\'e5}", u(u"\u4E2D\u6587")},
    {"double_byte_font_charsets",
        "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset128 MS Mincho;}"
        "{\\f2\\fcharset134 SimSun;}{\\f3\\fcharset129 Batang;}{\\f4\\fcharset136 MingLiU;}}"
        "\\f1\\'82\\'a0\\f0\\'e9\\f2\\'c4\\'e3\\f3\\'c7\\'d1\\f4\\'a4\\'a4}",
        u(u"\u3042\u00E9\u4F60\uD55C\u4E2D")},
    {"double_byte_fallback_of_unicode_skipped", "{\\rtf1\\ansicpg932\\uc2 \\u12354\\'82\\'a0x}", u(u"\u3042x")},
    {"lone_lead_byte", "{\\rtf1\\ansicpg932 a\\'82{}b\\'82\\par c}", u(u"a\uFFFDb\uFFFD\nc")},
    {"ascii_stays_ascii_in_double_byte_page", "{\\rtf1\\ansicpg932 plain \\{text\\}}", u(u"plain {text}")},
    // Code points that are no text.
    {"unicode_nul_and_controls_dropped", "{\\rtf1 a\\u0?b\\u1?c\\u27?d\\u31?e}", u(u"abcde")},
    {"unicode_line_ends_and_tab", "{\\rtf1 a\\u13?\\u10?b\\u10?c\\u13?d\\u9?e}", u(u"a\nb\nc\nd\te")},
    {"noncharacters_dropped", "{\\rtf1 a\\u-2?\\u-1?\\u64976?b\\u-10177?\\u-8194?c}", u(u"abc")},
    {"control_bytes_dropped", "{\\rtf1 a\\'00\\'07\\'1fb}", u(u"ab")},
    // Unicode characters and their fallbacks.
    {"unicode_positive", "{\\rtf1 \\u1055?\\u1088?}", u(u"\u041F\u0440")},
    {"unicode_negative_and_large_forms_agree", "{\\rtf1 \\u-3913?\\u61623?}", u(u"\uF0B7\uF0B7")},
    {"unicode_negative_cjk", "{\\rtf1 \\u-26647?}", u(u"\u97E9")},
    {"unicode_fallback_hex_counts_once", "{\\rtf1 \\u8364\\'80x}", u(u"\u20ACx")},
    {"unicode_fallback_two", "{\\rtf1\\uc2 \\u8364\\'80\\'80x}", u(u"\u20ACx")},
    {"unicode_fallback_none", "{\\rtf1\\uc0 \\u8364 x}", u(u"\u20ACx")},
    {"unicode_fallback_scoped_to_group", "{\\rtf1 {\\uc2\\u8364 ab}\\u8364 cd}", u(u"\u20AC\u20ACd")},
    {"unicode_fallback_stops_at_closing_brace", "{\\rtf1\\uc3 {\\u8364 a}bc}", u(u"\u20ACbc")},
    {"unicode_fallback_skips_control_word_once", "{\\rtf1\\uc2 \\u8364\\'80\\tab x}", u(u"\u20ACx")},
    {"unicode_fallback_binary_data_counts_once", "{\\rtf1\\uc1 a\\u233\\bin3 xyzb}", u(u"a\u00E9b")},
    {"surrogate_pair", "{\\rtf1 a\\u-10179?\\u-8704?b}", u(u"a\U0001F600b")},
    {"surrogate_halves_in_separate_groups", "{\\rtf1 a{\\u55357?}{\\b\\u56832?}b}", u(u"a\U0001F600b")},
    {"lone_high_surrogate", "{\\rtf1 a\\u55357?b}", u(u"a\uFFFDb")},
    {"lone_low_surrogate", "{\\rtf1 a\\u56832?b}", u(u"a\uFFFDb")},
    {"high_surrogate_at_paragraph_end", "{\\rtf1 a\\u55357?\\par b}", u(u"a\uFFFD\nb")},
    {"high_surrogate_before_supplementary", "{\\rtf1 a\\u55357?\\u128512?b}", u(u"a\uFFFD\U0001F600b")},
    {"high_surrogate_before_cr_lf", "{\\rtf1 a\\u55357?\\u13?\\u10?b}", u(u"a\uFFFD\nb")},
    {"unicode_cr_text_lf_two_line_ends", "{\\rtf1 a\\u13?x\\u10?b}", u(u"a\nx\nb")},
    // Destinations.
    {"font_and_colour_tables_not_shown",
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}}{\\colortbl;\\red255\\green0\\blue0;}x}",
        u(u"x")},
    {"starred_unknown_skipped", "{\\rtf1 a{\\*\\unknowndest hidden {nested}}b}", u(u"ab")},
    {"unstarred_unknown_group_shown", "{\\rtf1 a{\\unknownword shown}b}", u(u"ashownb")},
    {"info_skipped", "{\\rtf1{\\info{\\title T}{\\author A}{\\creatim\\yr2024}}x}", u(u"x")},
    {"stylesheet_skipped", "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1 heading 1;}}x}", u(u"x")},
    {"picture_skipped", "{\\rtf1 a{\\pict\\pngblip\\picw10\\pich10 89504e470d0a1a0a}b}", u(u"ab")},
    {"shape_picture_skipped", "{\\rtf1 a{\\*\\shppict{\\pict\\pngblip 0011}}{\\nonshppict{\\pict\\wmetafile8 0022}}b}",
        u(u"ab")},
    {"object_skipped", "{\\rtf1 a{\\object\\objemb{\\*\\objclass Package}{\\*\\objdata 0105}{\\result {\\pict 00}}}b}",
        u(u"ab")},
    {"headers_and_footers_skipped",
        "{\\rtf1{\\header H}{\\headerl HL}{\\headerr HR}{\\headerf HF}{\\footer F}{\\footerl FL}{\\footerr "
        "FR}{\\footerf FF}x}",
        u(u"x")},
    {"theme_and_data_skipped",
        "{\\rtf1{\\*\\themedata 504b0304}{\\*\\colorschememapping 3c3f}{\\*\\datastore "
        "0105}{\\*\\latentstyles\\lsdstimax376 }x}",
        u(u"x")},
    {"list_definitions_skipped",
        "{\\rtf1{\\*\\listtable{\\list{\\listlevel{\\leveltext \\'01\\u-3913 "
        "?;}{\\levelnumbers;}}}}{\\*\\listoverridetable{\\listoverride\\ls1}}x}",
        u(u"x")},
    {"footnote_skipped_and_numbered",
        "{\\rtf1 a{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} Note one.}b{\\super\\chftn}{\\*\\footnote "
        "{\\chftn} Two.}c}",
        u(u"a1b2c")},
    {"annotation_skipped",
        "{\\rtf1 a{\\*\\atnid R}{\\*\\atnauthor Reviewer}\\chatn{\\*\\annotation{\\*\\atndate 0}\\pard Remark}b}",
        u(u"ab")},
    {"bookmarks_skipped", "{\\rtf1 a{\\*\\bkmkstart mark}b{\\*\\bkmkend mark}c}", u(u"abc")},
    {"index_and_contents_entries_skipped", "{\\rtf1 a{\\xe {entry}}{\\tc heading}b}", u(u"ab")},
    // Alternatives: the form marked \ud where there is one, else the others.
    {"alternatives_show_the_unicode_form", "{\\rtf1 a{\\upr{ANSI ?}{\\*\\ud{Unicode \\u8364?}}}b}",
        u(u"aUnicode \u20ACb")},
    {"alternatives_without_unicode_form", "{\\rtf1 a{\\upr{only form}}b}", u(u"aonly formb")},
    {"alternatives_of_a_font_table",
        "{\\rtf1{\\upr{\\fonttbl{\\f0\\fcharset0 Times;}}{\\*\\ud{\\fonttbl{\\f0\\fcharset204 Times CYR;}}}}\\f0\\'e9}",
        u(u"\u0439")},
    {"alternatives_nested", "{\\rtf1{\\upr{a}{\\*\\ud{b{\\upr{c}{\\*\\ud{d}}}}}}e}", u(u"bde")},
    {"alternatives_unclosed", "{\\rtf1 x{\\upr{a}{\\*\\ud{b", u(u"xb")},
    {"unicode_form_alone_shown", "{\\rtf1 a{\\*\\ud b}c}", u(u"abc")},
    // Fields.
    {"field_result_shown", "{\\rtf1 Go {\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}{\\fldrslt here}}.}",
        u(u"Go here.")},
    {"starred_field_result_shown", "{\\rtf1 {\\field{\\*\\fldinst PAGE}{\\*\\fldrslt 7}}}", u(u"7")},
    {"unstarred_field_instruction_hidden",
        "{\\rtf1 {\\field{\\fldinst {INCLUDEPICTURE \"x.png\"}}{\\fldrslt {\\b shown}}}}", u(u"shown")},
    {"nested_field_in_instruction_hidden",
        "{\\rtf1 {\\field{\\*\\fldinst IF {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} = 1 yes}{\\fldrslt yes}}}",
        u(u"yes")},
    {"field_without_result", "{\\rtf1 a{\\field{\\*\\fldinst DATE}}b}", u(u"ab")},
    // Lists.
    {"list_text_as_written",
        "{\\rtf1{\\listtext\\pard\\plain \\u8226\\'95\\tab}One\\par{\\listtext\\pard\\plain  2.\\tab}Two\\par}",
        u(u"\u2022\tOne\n 2.\tTwo\n")},
    {"old_style_numbering",
        "{\\rtf1{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}{\\pntext 1.\\tab}First\\par{\\pn\\pnlvlblt{\\pntxtb "
        "\\'b7}}{\\pntext b)\\tab}Second}",
        u(u"1.\tFirst\nb)\tSecond")},
    // Tables.
    {"table_row", "{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row\\pard After}",
        u(u"A\tB\nAfter")},
    {"table_empty_cells", "{\\rtf1\\trowd\\cellx1\\cellx2\\cellx3\\pard\\intbl\\cell x\\cell\\cell\\row}",
        u(u"\tx\t\n")},
    {"table_cells_ending_with_paragraphs",
        "{\\rtf1{\\trowd\\cellx1\\cellx2{{\\pard\\intbl A\\par}\\cell}{{\\pard\\intbl B\\par}\\cell}\\intbl\\row}"
        "{\\trowd\\cellx1\\cellx2{{\\pard\\intbl C\\par}\\cell}{{\\pard\\intbl D\\par}\\cell}\\intbl\\row}\\pard E}",
        u(u"A\tB\nC\tD\nE")},
    {"table_cell_with_two_paragraphs",
        "{\\rtf1\\trowd\\cellx1\\cellx2\\pard\\intbl one\\par two\\cell three\\cell\\row}", u(u"one\ntwo\tthree\n")},
    {"nested_table_cells",
        "{\\rtf1\\trowd\\cellx1\\pard\\intbl a\\nestcell "
        "b\\nestcell{\\*\\nesttableprops\\trowd\\nestrow}{\\nonesttables\\par}c\\cell\\row}",
        u(u"a\tb\tc\n")},
    {"table_page_break_after_paragraph_adds_none", "{\\rtf1\\intbl a\\par\\page b\\cell\\row}", u(u"a\nb\n")},
    {"table_unicode_paragraph_separator", "{\\rtf1\\intbl a\\u8233?b\\cell c\\cell\\row d}", u(u"a\nb\tc\nd")},
    // Binary data.
    {"binary_data_skipped_by_count", "{\\rtf1 a{\\pict\\bin5 }}\\{x}b}", u(u"ab")},
    {"binary_data_in_text_skipped", "{\\rtf1 a\\bin3 {{{b}", u(u"ab")},
};

// Without this the TEST_P body would have no rows to run on. The lambda replaces GoogleTest's
// default names, which are the rows' indexes, so inserting a row does not rename the tests after
// it and a filter can pick a case by name.
INSTANTIATE_TEST_SUITE_P(
    Table, RtfSnippet, ::testing::ValuesIn(snippets), [](const auto& row) { return std::string(row.param.name); });

} // namespace
