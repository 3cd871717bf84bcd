/*
 * Pins down the text of a 32-bit product: whole up to 999999 on either side of zero, beyond that
 * six significant digits with trailing zeros dropped and an exponent of three digits. One table of
 * fixed texts is held against both formatProduct and modelProduct. A random comparison with
 * snprintf then covers values between the rows, leaving out exact ties, which only the table
 * judges.
 */
#include "quillmark/engine/number_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "run_model.h"
#include "whole_text_numbers.h"

using quillmark::testing::formatProduct;

namespace {

struct FormatCase {
    const char* name;
    std::int32_t product;
    const char* text;
};

void PrintTo(const FormatCase& row, std::ostream* out)
{
    *out << row.name;
}

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, Text)
{
    EXPECT_EQ(formatProduct(GetParam().product), GetParam().text);
}

// The model the engine's fuzzer compares with writes the same texts.
TEST_P(FormatTest, ModelText)
{
    EXPECT_EQ(quillmark::testing::modelProduct(GetParam().product), GetParam().text);
}

// Rounding can lengthen the digits: 9999995 keeps 999999 with a tie behind it, goes up to 1000000,
// and so becomes 1e+007 rather than a six-digit 10.0000e+006.
INSTANTIATE_TEST_SUITE_P(Products, FormatTest,
    ::testing::Values(FormatCase{"Zero", 0, "0"}, FormatCase{"Small", 8385, "8385"},
        FormatCase{"Negative", -2967, "-2967"}, FormatCase{"LargestWhole", 999999, "999999"},
        FormatCase{"LargestNegativeWhole", -999999, "-999999"}, FormatCase{"OneMillion", 1000000, "1e+006"},
        FormatCase{"TrailingZerosDropped", 1200000, "1.2e+006"}, FormatCase{"TwoMillion", 2000000, "2e+006"},
        FormatCase{"RoundsDown", 1234564, "1.23456e+006"},
        FormatCase{"ExactTieRoundsAwayFromZeroNotToEven", 1234565, "1.23457e+006"},
        FormatCase{"NegativeTieRoundsAwayFromZero", -1234565, "-1.23457e+006"},
        FormatCase{"TieOnAnOddDigit", 1234575, "1.23458e+006"},
        FormatCase{"TieWithZerosBehind", 10000050, "1.00001e+007"}, FormatCase{"JustBelowTie", 10000049, "1e+007"},
        FormatCase{"CarryIntoTheNextPower", 9999995, "1e+007"},
        FormatCase{"CarryIntoTheNextPowerNegative", -99999950, "-1e+008"},
        FormatCase{"EightDigits", 12345678, "1.23457e+007"}, FormatCase{"NineDigits", 100102080, "1.00102e+008"},
        FormatCase{"TenDigits", 1540032000, "1.54003e+009"}, FormatCase{"Largest", INT32_MAX, "2.14748e+009"},
        FormatCase{"MostNegative", INT32_MIN, "-2.14748e+009"}),
    [](const auto& row) { return std::string(row.param.name); });

// Away from exact ties, the C library's %.6g agrees but for the width of the
// exponent, which it writes with two digits.
TEST(FormatTest, AgreesWithGeneralNotationAwayFromTies)
{
    std::mt19937 random(2024);
    for (int i = 0; i < 200000; ++i) {
        const auto product = static_cast<std::int32_t>(random());
        // Negating as unsigned keeps INT32_MIN defined: its magnitude 2147483648 does not fit the
        // signed type.
        const std::uint32_t magnitude
            = product < 0 ? 0u - static_cast<std::uint32_t>(product) : static_cast<std::uint32_t>(product);
        std::uint32_t scale = 1;
        // Finds the power of ten that leaves at most six digits: 1234565 gives scale 10 and
        // remainder 5, and 5 * 2 == 10 marks the tie.
        while (magnitude / scale >= 1000000u)
            scale *= 10;
        if (scale > 1 && magnitude % scale * 2 == scale)
            continue; // an exact tie: the C library rounds those to even
        char reference[32];
        std::snprintf(reference, sizeof reference, "%.6g", static_cast<double>(product));
        std::string expected = reference;
        // Widens the exponent by one zero after "e+": "1.23457e+07" becomes "1.23457e+007". Whole
        // products have no negative exponents to handle.
        if (const char* e = std::strstr(reference, "e+"))
            expected = std::string(static_cast<const char*>(reference), e + 2) + "0" + (e + 2);
        ASSERT_EQ(formatProduct(product), expected) << product;
    }
}

} // namespace
