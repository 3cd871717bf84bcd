/*
 * Checks single-byte code pages from three sides: which page a system's number leads to, whether
 * bytes and characters survive the round trip, and whether text fed in pieces decodes like the
 * whole. forSystem gives a usable codec for each number tried here, while forCodePage gives an
 * optional that is empty for a page it does not hold, so the tests assert that it has a value
 * before using it. LineDecoder is built on a codec and is held to what that codec's decodeLines
 * gives for the same bytes.
 */
#include "quillmark/codepage/text_codec.h"

#include "quillmark/codepage/compact_text.h"

#include "qt_strings_print.h"

#include <QSet>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using namespace quillmark;

struct ChoiceCase {
    const char* name;
    // Empty stands for a system without such a page, which is not the same as the number 0 in the
    // row "zero"; both must end at 1252.
    std::optional<int> activeAnsiCodePage;
    int codePage;
};

class TextCodePage : public ::testing::TestWithParam<ChoiceCase> {};

// The system's active ANSI code page where it is a single-byte one with a table here;
// Windows-1252 where there is none (Linux) or it is not single-byte.
TEST_P(TextCodePage, IsTheSystemsSingleByteOneOr1252)
{
    EXPECT_EQ(TextCodec::forSystem(GetParam().activeAnsiCodePage).codePage(), GetParam().codePage);
    // The expected number must itself be a page that forCodePage holds, or the row would ask for a
    // choice that cannot be made.
    ASSERT_TRUE(TextCodec::forCodePage(GetParam().codePage).has_value());
}

INSTANTIATE_TEST_SUITE_P(Table, TextCodePage,
    ::testing::Values(ChoiceCase{"none", std::nullopt, 1252}, ChoiceCase{"western", 1252, 1252},
        ChoiceCase{"central_european", 1250, 1250}, ChoiceCase{"cyrillic", 1251, 1251}, ChoiceCase{"greek", 1253, 1253},
        ChoiceCase{"turkish", 1254, 1254}, ChoiceCase{"hebrew", 1255, 1255}, ChoiceCase{"arabic", 1256, 1256},
        ChoiceCase{"baltic", 1257, 1257}, ChoiceCase{"vietnamese", 1258, 1258}, ChoiceCase{"thai", 874, 874},
        ChoiceCase{"japanese_is_double_byte", 932, 1252}, ChoiceCase{"simplified_chinese_is_double_byte", 936, 1252},
        ChoiceCase{"korean_is_double_byte", 949, 1252}, ChoiceCase{"traditional_chinese_is_double_byte", 950, 1252},
        ChoiceCase{"utf8_is_multi_byte", 65001, 1252}, ChoiceCase{"unknown", 1259, 1252}, ChoiceCase{"zero", 0, 1252},
        ChoiceCase{"negative", -1, 1252}),
    [](const auto& row) { return std::string(row.param.name); });

class SingleBytePage : public ::testing::TestWithParam<int> {};

QByteArray everyByte()
{
    // Byte b lands at index b, so a position in the decoded text is also the value of the byte it
    // came from.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    return all;
}

// Every page here maps its 256 bytes to 256 different characters, so every byte
// survives decoding and encoding, and every character decoding gives survives the way back.
TEST_P(SingleBytePage, EveryByteSurvivesDecodeAndEncode)
{
    const std::optional<TextCodec> codec = TextCodec::forCodePage(GetParam());
    ASSERT_TRUE(codec.has_value());
    EXPECT_EQ(codec->codePage(), GetParam());
    const QString text = codec->decode(everyByte());
    // The loop below indexes up to 255, so a text of another length has to stop the test here.
    ASSERT_EQ(text.size(), 256);
    // The set drops duplicates, so 256 entries mean that no two bytes share a character. If two
    // did, encode could give back just one of them.
    EXPECT_EQ(QSet<QChar>(text.begin(), text.end()).size(), 256);
    EXPECT_EQ(codec->encode(text), everyByte());
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(codec->toUnicode(static_cast<unsigned char>(b)), text[b].unicode()) << b;
    // The lower half must keep its code numbers on each page, control bytes included: 0x01 gives
    // U+0001 on 437 and 850 too.
    EXPECT_EQ(text.left(128), QString::fromLatin1(everyByte().left(128)));
}

INSTANTIATE_TEST_SUITE_P(Pages, SingleBytePage,
    ::testing::Values(1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 874, 437, 850, 10000),
    [](const auto& row) { return "cp" + std::to_string(row.param); });

struct EncodeCase {
    const char* name;
    int codePage;
    QString text;
    QByteArray bytes;
    QStringList outside; // the characters that became '?'
};

class PageEncode : public ::testing::TestWithParam<EncodeCase> {};

// Known answers, and characters a page cannot hold, which become one '?' each
// and are named once each.
TEST_P(PageEncode, GivesTheKnownBytes)
{
    const std::optional<TextCodec> codec = TextCodec::forCodePage(GetParam().codePage);
    ASSERT_TRUE(codec.has_value());
    EXPECT_EQ(codec->encode(GetParam().text), GetParam().bytes);
    // The lists are compared in order of first appearance: U+0416, '?', U+0436, U+0416 on page
    // 1252 gives U+0416, then U+0436. The '?' of the text is a character the page holds, so it is
    // not listed although its byte looks like a replacement.
    EXPECT_EQ(codec->charactersOutside(GetParam().text), GetParam().outside);
}

// A hex escape takes in as many hex digits as follow it, so the literal for "central_european" is
// split before the letter d; joined, \xF3d would be read as one escape.
INSTANTIATE_TEST_SUITE_P(Table, PageEncode,
    ::testing::Values(EncodeCase{"cyrillic", 1251, QStringLiteral(u"\u041F\u0440\u0438\u0432\u0435\u0442"),
                          QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2"), {}},
        EncodeCase{"central_european", 1250, QStringLiteral(u"\u0141\u00F3d\u017A"),
            QByteArray("\xA3\xF3"
                       "d\x9F"),
            {}},
        EncodeCase{"greek", 1253, QStringLiteral(u"\u03B1\u03B2\u03B3"), QByteArray("\xE1\xE2\xE3"), {}},
        EncodeCase{"thai", 874, QStringLiteral(u"\u0E01\u20AC"), QByteArray("\xA1\x80"), {}},
        EncodeCase{"latin_letters_missing_from_cyrillic", 1251, QStringLiteral(u"\u00E9\u00A0x"), QByteArray("?\xA0x"),
            {QStringLiteral(u"\u00E9")}},
        EncodeCase{"cyrillic_missing_from_western_named_once_each", 1252, QStringLiteral(u"\u0416?\u0436\u0416"),
            QByteArray("????"), {QStringLiteral(u"\u0416"), QStringLiteral(u"\u0436")}},
        EncodeCase{"every_western_character_is_held", 1252, QStringLiteral(u"\u20AC\u00A0\u00FF\u0178\u0081\r\n\t"),
            QByteArray("\x80\xA0\xFF\x9F\x81\r\n\t"), {}},
        EncodeCase{"surrogate_pair_is_one_character", 1250, QStringLiteral(u"a\U0001F600b"), QByteArray("a?b"),
            {QStringLiteral(u"\U0001F600")}},
        EncodeCase{"lone_surrogate", 1251, QString(QChar(0xD83D)) + u'x', QByteArray("?x"), {QString(QChar(0xD83D))}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TextCodec, DefaultIsWindows1252AndUnknownPagesHaveNone)
{
    EXPECT_EQ(TextCodec().codePage(), 1252);
    EXPECT_EQ(TextCodec().decode("\x80\xE9"), QStringLiteral(u"\u20AC\u00E9"));
    EXPECT_FALSE(TextCodec::forCodePage(932).has_value());
    EXPECT_FALSE(TextCodec::forCodePage(65001).has_value());
    EXPECT_FALSE(TextCodec::forCodePage(0).has_value());
}

// A file read in pieces decodes as the whole would, wherever the pieces end:
// above all between the two bytes of a CR LF.
TEST(LineDecoder, GivesTheWholeFilesTextWhereverThePiecesEnd)
{
    // Several of these end in a CR with nothing after it to show whether an LF follows, so take()
    // must settle it as decodeLines does.
    const QByteArray files[] = {
        "a\r\nb",
        "\r\n\r\n",
        "\r\r\n\n",
        "\n\r\n\r",
        "\r",
        "x\r\n\ry\n",
        "caf\xE9\r\n\x80\r",
    };
    const TextCodec codec;
    for (const QByteArray& file : files) {
        const QString whole = codec.decodeLines(file);
        for (qsizetype first = 0; first <= file.size(); ++first) {
            // Starting at first makes the middle piece empty once for each first cut, and cuts at
            // 0 and at the size make the outer pieces empty. The four bytes of the first file give
            // 15 pairs of cuts.
            for (qsizetype second = first; second <= file.size(); ++second) {
                LineDecoder lines(codec);
                lines.add(QByteArrayView(file).first(first));
                lines.add(QByteArrayView(file).sliced(first, second - first));
                lines.add(QByteArrayView(file).sliced(second));
                EXPECT_EQ(lines.take().toString(), whole)
                    << file.toStdString() << " cut at " << first << " and " << second;
            }
        }
        // Here no call sees two bytes together, so a CR LF has to be recognised from what the
        // decoder keeps between calls. Each view covers just the loop variable, so add must be
        // done with it when it returns.
        LineDecoder bytes(codec);
        for (const char byte : file)
            bytes.add(QByteArrayView(&byte, 1));
        EXPECT_EQ(bytes.take().toString(), whole) << file.toStdString() << " a byte at a time";
    }
}

} // namespace
