/*
 * Checks which numbers the scanner reads from a text and where it stops reading. A table gives the
 * expected values for single points of the grammar, each read whole through readNumbers and again
 * in small pieces through feed and finish. Random texts then compare the fast paths with feeding
 * one byte at a time, once through readNumbers and once through a sink that takes some tokens
 * itself. Both helpers here call finish only if no feed has returned false.
 */
#include "quillmark/engine/number_scanner.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "whole_text_numbers.h"

using quillmark::NumberScanner;
using quillmark::testing::readNumbers;

namespace {

struct ScanCase {
    const char* name;
    std::string text;
    // Compared with ==, under which -0.0 equals 0.0, so a row cannot tell the sign of a zero.
    std::vector<double> values;
};

void PrintTo(const ScanCase& row, std::ostream* out)
{
    *out << row.name;
}

class ScanTest : public ::testing::TestWithParam<ScanCase> {};

// Feeding the text in pieces of every size must read the same numbers as
// reading it whole: numbers span the pieces of a large file.
std::vector<double> readInPieces(const std::string& text, std::size_t pieceSize)
{
    std::vector<double> values;
    NumberScanner scanner;
    // Generic because the scanner hands over whole numbers as integers and others as doubles; both
    // are compared as double.
    const auto sink = [&](auto value) { values.push_back(static_cast<double>(value)); };
    for (std::size_t at = 0; at < text.size(); at += pieceSize) {
        // False means the list has ended, as at the letter in "12abc 5". The values so far are the
        // result, and feeding on would risk reading the 5 behind it.
        if (!scanner.feed({text.data() + at, std::min(pieceSize, text.size() - at)}, sink))
            return values;
    }
    // A number at the very end has no byte behind it to close it, like the 9 in "8\t9": more
    // digits could still have come in another piece, so only finish can hand it over.
    scanner.finish(sink);
    return values;
}

TEST_P(ScanTest, Values)
{
    EXPECT_EQ(readNumbers(GetParam().text), GetParam().values);
    // Small pieces cut inside signs, fractions and exponents: in pieces of two, "1e+006" arrives
    // as "1e", "+0", "06".
    for (const std::size_t piece : {1u, 2u, 3u, 7u})
        EXPECT_EQ(readInPieces(GetParam().text, piece), GetParam().values) << "in pieces of " << piece;
}

const std::string kLongText = "8385 8514 1290 -2967 +12 0 00000000000000000000000000000042 1234567890123456789 "
                              "12345678901234567890 9007199254740993 1.5e+006 7\t8\n9\r\n10\v11\f12 ";

// Enough bytes after a token for the 64-byte fast path to take it.
const std::string kManyBlanks(100, ' ');

// An exponent mark commits the scanner: "12abc" still yields 12, but "12e 8" yields nothing for
// the 12 and ends the list. Values out of range end it too, so "5 1e309 6" gives only 5. Rounding
// looks at all digits: 9007199254740993 lies halfway between two doubles and goes to the even
// ...992, while a single nonzero digit far behind it tips it to ...994. Rows with a NUL pass an
// explicit length, since a plain literal would be cut there.
INSTANTIATE_TEST_SUITE_P(Grammar, ScanTest,
    ::testing::Values(ScanCase{"SeparatedByBlanks", "8385 8514 1290 ", {8385, 8514, 1290}},
        ScanCase{"AnyWhiteSpaceSeparates", " \t\n\v\f\r7\r\n8\t9", {7, 8, 9}},
        ScanCase{"Signs", "+5 -5 -0", {5, -5, -0.0}}, ScanCase{"PointAtStart", ".5", {0.5}},
        ScanCase{"PointAtEnd", "5.", {5}}, ScanCase{"TwoPointsMakeTwoNumbers", "1.2.3", {1.2, 0.3}},
        ScanCase{"Exponent", "1e+006 2E3 1.23457e+006 5e-1", {1e6, 2000, 1234570, 0.5}},
        ScanCase{"PointThenExponent", "1.e2", {100}}, ScanCase{"ExponentWithoutDigitsEndsUndecoded", "7 12e 8", {7}},
        ScanCase{"ExponentSignWithoutDigits", "7 12e+ 8", {7}}, ScanCase{"ExponentAtTheEnd", "7 12E", {7}},
        ScanCase{"LetterEndsANumberAndTheList", "12abc 5", {12}}, ScanCase{"WordFirst", "word 12", {}},
        ScanCase{"Empty", "", {}}, ScanCase{"OnlyWhiteSpace", " \r\n", {}}, ScanCase{"LoneSign", "- 5", {}},
        ScanCase{"LonePoint", ". 5", {}}, ScanCase{"SignPointExponent", "+.e1", {}}, ScanCase{"DoubleSign", "--1", {}},
        ScanCase{"SignStartsTheNextNumber", "1-2+3", {1, -2, 3}}, ScanCase{"ExponentEndsAtAPoint", "1e5.5", {1e5, 0.5}},
        ScanCase{"HexIsNotRead", "0x10", {0}}, ScanCase{"InfinityIsNotANumber", "inf", {}},
        ScanCase{"Overflow", "5 1e309 6", {5}},
        ScanCase{"LargestDouble", "1.7976931348623157e308", {1.7976931348623157e308}},
        ScanCase{"RoundsPastTheLargestDouble", "5 1.7976931348623159e308", {5}},
        ScanCase{"NonzeroUnderflow", "5 1e-400 6", {5}}, ScanCase{"SubnormalIsKept", "1e-310", {1e-310}},
        ScanCase{"ZeroWithAnyExponent", "0e999999999999999999 0.000e-99999", {0, 0}},
        ScanCase{"HugeExponentOverflows", "1e99999999999999999999999", {}},
        ScanCase{"LeadingZerosAfterPoint", "0.000001", {1e-6}},
        ScanCase{"RoundsToNearestEven", "9007199254740993", {9007199254740992.0}},
        ScanCase{"DigitsFarBehindDecideTheRounding", "9007199254740993.0000000000000000000001", {9007199254740994.0}},
        ScanCase{"LongRunOfDigits", "1" + std::string(1000, '0') + "e-1000", {1}},
        ScanCase{"LongRunThenNonzero", "9007199254740993" + std::string(900, '0') + "1e-901", {9007199254740994.0}},
        ScanCase{"NulEndsANumberAndTheList", std::string("12\0 5", 5), {12}},
        ScanCase{"NulFirst", std::string("\0 5", 3), {}},
        ScanCase{"NulInsideANumber",
            std::string("1\0"
                        "2 5",
                5),
            {1}},
        ScanCase{"NulAfterTheExponentMark", std::string("7 12e\0 8", 9), {7}},
        ScanCase{"NulTokensThroughTheFastPath", "65 65 " + std::string("65\0 \0 ", 6) + kManyBlanks, {65, 65, 65}},
        ScanCase{"LongTextThroughTheFastPath", kLongText,
            {8385, 8514, 1290, -2967, 12, 0, 42, 1234567890123456789.0, 12345678901234567890.0, 9007199254740992.0,
                1.5e6, 7, 8, 9, 10, 11, 12}}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace

namespace {

// A sink that takes short tokens itself, as the decoder does, but refuses
// some: the scanner must read those the long way and see the same numbers,
// in the same order, as with any other sink.
struct PartTakingSink {
    std::vector<double>& values;
    std::mt19937 random{5};

    void operator()(double value) { values.push_back(value); }
    void operator()(std::int64_t whole) { values.push_back(static_cast<double>(whole)); }
    bool takeToken(quillmark::ShortToken token)
    {
        // Refuses tokens that are not plain whole numbers, and about one in four of the rest. A
        // refusal must come before the push: the scanner then reads the token itself and passes it
        // to operator(), so pushing first would record the value twice.
        const std::optional<std::int64_t> whole = quillmark::plainWholeNumber(token);
        if (!whole || random() % 4 == 0)
            return false;
        values.push_back(static_cast<double>(*whole));
        return true;
    }
};
// Should takeToken stop matching what the scanner asks of such a sink, this fails the build
// instead of letting the test run without offering it tokens.
static_assert(quillmark::TakesShortTokens<PartTakingSink>);

std::vector<double> readTakingParts(const std::string& text)
{
    std::vector<double> values;
    PartTakingSink sink{values};
    NumberScanner scanner;
    if (scanner.feed({text.data(), text.size()}, sink))
        scanner.finish(sink);
    return values;
}

// The 64-byte and eight-byte fast paths against byte-at-a-time reading, which
// never takes them, over random runs of everything a number can hold.
TEST(ScanFastPathTest, AgreesWithReadingByteByByte)
{
    std::mt19937 random(99);
    // These pieces add no blank of their own, so neighbours can join: "12", "-" and "7" in a row
    // make "12-7", two numbers. The NUL entries give their length because a plain "\0" literal
    // would become an empty string.
    const std::string alphabet[] = {"0", "1", "7", "9", "12", "-", "+", ".", "e", "E", " ", " ", "  ", "\t", "\r\n",
        "\n", "123456", "-98765", "12345678", "123456789", "x", std::string(1, '\0'), std::string("7\0", 2)};
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const std::size_t size = 64 + random() % 600;
        while (text.size() < size) {
            // Mostly whole numbers between blanks, as encoded text is, with
            // an occasional odd character so that reading stops somewhere.
            if (random() % 8 != 0) {
                // The cast comes before the subtraction so that it is done in signed arithmetic: 0
                // becomes -200000 instead of wrapping to a huge unsigned number.
                text += std::to_string(static_cast<int>(random() % 400000) - 200000);
                text += ' ';
            } else {
                text += alphabet[random() % std::size(alphabet)];
            }
        }
        // Reading byte by byte serves as the reference here; the table above is what ties that
        // reading to fixed values.
        ASSERT_EQ(readNumbers(text), readInPieces(text, 1)) << text;
        ASSERT_EQ(readTakingParts(text), readInPieces(text, 1)) << text;
    }
}

} // namespace
