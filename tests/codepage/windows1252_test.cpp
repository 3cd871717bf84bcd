/*
 * Checks the default codec, Windows-1252, against fixed answers in both directions. Rows of one
 * byte and its character are run through decode and through encode, a loop then sends all 256 byte
 * values there and back, and text rows cover what the page cannot hold. The fixed rows are needed
 * beside the round trip, because a table with two characters swapped would still bring each byte
 * back.
 */
#include "quillmark/codepage/text_codec.h"

#include "qt_strings_print.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace quillmark;

struct ByteCase {
    const char* name;
    unsigned char byte;
    char16_t character;
};

class Cp1252Byte : public ::testing::TestWithParam<ByteCase> {};

// Known answers across the code page: ASCII, the 0x80 block that differs from
// Latin-1, the five undefined bytes, and the Latin-1 half.
const std::vector<ByteCase> byteCases = {
    {"nul", 0x00, u'\0'},
    {"letter", 0x41, u'A'},
    {"delete", 0x7F, u'\x7F'},
    {"euro", 0x80, u'\u20AC'},
    {"undefined_81", 0x81, u'\u0081'},
    {"low_quote", 0x82, u'\u201A'},
    {"florin", 0x83, u'\u0192'},
    {"ellipsis", 0x85, u'\u2026'},
    {"circumflex", 0x88, u'\u02C6'},
    {"s_caron", 0x8A, u'\u0160'},
    {"oe_ligature", 0x8C, u'\u0152'},
    {"undefined_8d", 0x8D, u'\u008D'},
    {"z_caron", 0x8E, u'\u017D'},
    {"undefined_8f", 0x8F, u'\u008F'},
    {"undefined_90", 0x90, u'\u0090'},
    {"left_quote", 0x91, u'\u2018'},
    {"right_double_quote", 0x94, u'\u201D'},
    {"bullet", 0x95, u'\u2022'},
    {"en_dash", 0x96, u'\u2013'},
    {"em_dash", 0x97, u'\u2014'},
    {"small_tilde", 0x98, u'\u02DC'},
    {"trade_mark", 0x99, u'\u2122'},
    {"undefined_9d", 0x9D, u'\u009D'},
    {"y_diaeresis", 0x9F, u'\u0178'},
    {"no_break_space", 0xA0, u'\u00A0'},
    {"middle_dot", 0xB7, u'\u00B7'},
    {"e_acute", 0xE9, u'\u00E9'},
    {"y_diaeresis_small", 0xFF, u'\u00FF'},
};

TEST_P(Cp1252Byte, DecodesToItsCharacter)
{
    const ByteCase& c = GetParam();
    const char byte = static_cast<char>(c.byte);
    // The view has an explicit length of 1, so the row "nul" tests a real zero byte and not an
    // empty string.
    EXPECT_EQ(TextCodec().decode(QByteArrayView(&byte, 1)), QString(QChar(c.character)));
}

TEST_P(Cp1252Byte, EncodesBackToItsByte)
{
    const ByteCase& c = GetParam();
    const QChar character(c.character);
    EXPECT_EQ(TextCodec().encode(QStringView(&character, 1)), QByteArray(1, static_cast<char>(c.byte)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cp1252Byte, ::testing::ValuesIn(byteCases), [](const auto& row) { return std::string(row.param.name); });

// Reaches the bytes that have no row above, such as 0x84 and 0x86.
TEST(Cp1252, EveryByteSurvivesDecodeAndEncode)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = TextCodec().decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(TextCodec().encode(text), all);
}

// Another test source has a struct of this name with other fields; the unnamed namespace keeps the
// two types apart when both are linked into one program.
struct EncodeCase {
    const char* name;
    QString text;
    QByteArray bytes;
};

class Cp1252Encode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Cp1252Encode, GivesOneBytePerCharacter)
{
    EXPECT_EQ(TextCodec().encode(GetParam().text), GetParam().bytes);
}

// Three high and low surrogates in a row give two '?': the first 0xD83D has no low half after it
// and counts alone, then 0xD83D with 0xDE00 counts as one character. U+0080 and U+009F become '?'
// because bytes 0x80 and 0x9F belong to U+20AC and U+0178; the undefined bytes, such as 0x81, do
// map to the control of the same number.
INSTANTIATE_TEST_SUITE_P(Table, Cp1252Encode,
    ::testing::Values(EncodeCase{"empty", QString(), QByteArray()},
        EncodeCase{"ascii_with_line_end", QStringLiteral("ab\r\n"), QByteArray("ab\r\n")},
        EncodeCase{"mixed", QStringLiteral(u"caf\u00E9 \u20AC5"),
            QByteArray("caf\xE9 \x80"
                       "5")},
        EncodeCase{"cyrillic_is_unrepresentable", QStringLiteral(u"\u041F\u0440x"), QByteArray("??x")},
        EncodeCase{"latin_extended_missing", QStringLiteral(u"\u0141\u00F3d\u017A"),
            QByteArray("?\xF3"
                       "d?")},
        EncodeCase{"surrogate_pair_is_one_character", QStringLiteral(u"a\U0001F600b"), QByteArray("a?b")},
        EncodeCase{"lone_high_surrogate", QString(QChar(0xD83D)) + u'x', QByteArray("?x")},
        EncodeCase{"lone_low_surrogate", QString(QChar(0xDE00)) + u'x', QByteArray("?x")},
        EncodeCase{
            "two_high_surrogates_then_low", QString(QChar(0xD83D)) + QChar(0xD83D) + QChar(0xDE00), QByteArray("??")},
        EncodeCase{"c1_control_not_in_code_page", QStringLiteral(u"\u0080\u009F"), QByteArray("??")},
        EncodeCase{"replacement_character", QStringLiteral(u"\uFFFD"), QByteArray("?")}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
