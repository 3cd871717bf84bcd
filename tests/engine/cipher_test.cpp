/*
 * Checks the arithmetic of the cipher: a key is summed into a 32-bit digest, each character's
 * signed code is multiplied by it, and decoding truncates a number and divides it by the digest
 * again. Products and sums wrap in 32 bits, and the rows pin down those wraps with exact values.
 * DigestDivider is held to the results of the built-in division, which decoding by a fixed digest
 * has to match.
 */
#include "quillmark/engine/cipher.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <string>

#include "whole_text_cipher.h"

using namespace quillmark;
using quillmark::testing::compute_key_digest;
using quillmark::testing::decode_numbers;
using quillmark::testing::encode_text;

namespace {

struct DigestCase {
    const char* name;
    std::string key;
    std::int32_t digest;
};

// GoogleTest finds this by the argument's type; without it a failure would show the bytes of the
// struct.
void PrintTo(const DigestCase& row, std::ostream* out)
{
    *out << row.name;
}

class DigestTest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(DigestTest, Digest)
{
    EXPECT_EQ(compute_key_digest(GetParam().key), GetParam().digest);
}

// The digest is the sum of the signed bytes plus 32 for each byte and 32 more: "abc" gives 294 +
// 128 = 422. 0xC0 counts as -64 and cancels the 64 of a one-byte key, giving 0, and 0xBF gives -1,
// the two digests that need care as divisors.
INSTANTIATE_TEST_SUITE_P(Keys, DigestTest,
    ::testing::Values(DigestCase{"OneLetter", "A", 65 + 64},
        DigestCase{"OneByteAbove127CountsNegative", "\xE9", (0xE9 - 256) + 64},
        DigestCase{"ThirtyTwoPerPositionPlusOne", "abc", 97 + 98 + 99 + 32 * 4},
        DigestCase{"NulIsACharacter", std::string("a\0", 2), 97 + 0 + 32 * 3},
        DigestCase{"NegativeDigest", std::string(10, '\x80'), 10 * -128 + 32 * 11}, DigestCase{"ZeroDigest", "\xC0", 0},
        DigestCase{"MinusOne", "\xBF", -1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(DigestWrapTest, SumWrapsAroundInThirtyTwoBits)
{
    // 16777216 bytes of 127 sum to 159 * 2^24 + 32, past 2^31.
    EXPECT_EQ(compute_key_digest(std::string(16777216, '\x7F')),
        static_cast<std::int32_t>(static_cast<std::uint32_t>(159u * 16777216u + 32u)));
}

TEST(EncodeTest, ProductsAreSignedCodesTimesTheDigest)
{
    // Codes above 127 count as negative: 233 is -23, so its product with 129 is -2967.
    const unsigned char codes[] = {65, 10, 233, 0, 255};
    const auto products = encode_text(codes, 129);
    EXPECT_EQ(products, (std::vector<double>{65 * 129, 1290, (233 - 256) * 129, 0, -129}));
}

TEST(EncodeTest, ProductWrapsAroundInThirtyTwoBits)
{
    EXPECT_EQ(encodeCharacter(127, INT32_MAX), static_cast<std::int32_t>(0x7fffff81)); // 127 * (2^31 - 1) mod 2^32
    EXPECT_EQ(encodeCharacter(0x80, INT32_MIN), 0); // -128 * -2^31 = 2^38
    EXPECT_EQ(encodeCharacter(0xFF, INT32_MIN), INT32_MIN); // -1 * -2^31 wraps
}

struct DecodeCase {
    const char* name;
    double value;
    std::int32_t digest;
    unsigned char character;
};

void PrintTo(const DecodeCase& row, std::ostream* out)
{
    *out << row.name;
}

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, Character)
{
    const double values[] = {GetParam().value};
    EXPECT_EQ(decode_numbers(values, GetParam().digest), std::vector<unsigned char>{GetParam().character});
}

// Truncation happens twice, to the value and to the quotient: 12.9 becomes 12 and 12 / 4 is 3,
// while -7 / 2 is -3, whose low byte is 253. 100102000 falls 80 short of 65 * 1540032 and so gives
// 64. The row just below 2^63 in size is -2^63 + 1024; its low 32 bits are 1024, and 1024 / 16 is
// 64.
INSTANTIATE_TEST_SUITE_P(Values, DecodeTest,
    ::testing::Values(DecodeCase{"Exact", 8385, 129, 'A'}, DecodeCase{"LineEnd", 1290, 129, 10},
        DecodeCase{"HighByteFromNegativeProduct", (233 - 256) * 129, 129, 233},
        DecodeCase{"TruncatesTheValue", 12.9, 4, 3}, DecodeCase{"TruncatesTheQuotientTowardZero", -7, 2, 253},
        DecodeCase{"RoundedDownProductDecodesOneCloserToZero", 100102000, 1540032, 64},
        DecodeCase{"NegativeDigest", -65 * 200, -200, 65}, DecodeCase{"HugeValueIsZero", 1e20, 129, 0},
        DecodeCase{"TwoToThe63IsZero", 9223372036854775808.0, 1, 0},
        DecodeCase{"KeepsTheLowThirtyTwoBits", 4294967296.0 + 65, 1, 65},
        DecodeCase{"JustBelowTwoToThe63", -9223372036854774784.0, 16, 64},
        DecodeCase{"ZeroDigestDecodesToZero", 8385, 0, 0},
        DecodeCase{"MostNegativeByMinusOneWraps", -2147483648.0, -1, 0}, DecodeCase{"MinusOneDigest", -66, -1, 66}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(DigestDividerTest, AgreesWithHardwareDivision)
{
    // The fixed seed gives the same divisors and values on each run, so a failure can be repeated.
    std::mt19937 random(12345);
    std::vector<std::int32_t> divisors
        = {1, -1, 2, -2, 3, 7, 10, 129, 191, -191, 1540032, 65535, 65536, INT32_MAX, INT32_MIN, INT32_MIN + 1};
    for (int i = 0; i < 200; ++i)
        divisors.push_back(static_cast<std::int32_t>(random()));
    // INT32_MIN is kept out of this list because INT32_MIN / -1 does not fit in 32 bits and is
    // undefined in C++; it is tried separately below for the other divisors.
    std::vector<std::int32_t> values = {0, 1, -1, INT32_MAX, INT32_MIN + 1, 127, -128, 1000000};
    for (int i = 0; i < 2000; ++i)
        values.push_back(static_cast<std::int32_t>(random()));
    for (const std::int32_t divisor : divisors) {
        // A random divisor could be 0, and the comparison with the built-in division would then be
        // undefined.
        if (divisor == 0)
            continue;
        const DigestDivider divider(divisor);
        for (const std::int32_t value : values)
            ASSERT_EQ(divider.quotient(value), value / divisor) << value << " / " << divisor;
        if (divisor != -1) {
            ASSERT_EQ(divider.quotient(INT32_MIN), INT32_MIN / divisor) << divisor;
        }
        // Products of every code decode back to the code.
        for (int code = -128; code < 128; ++code) {
            const std::int32_t product = encodeCharacter(static_cast<unsigned char>(code), divisor);
            // A product that wrapped no longer divides back to its code: 127 * INT32_MAX wraps to
            // 2147483521, whose quotient is 0. Those are passed over.
            if (static_cast<std::int64_t>(code) * divisor == product) {
                ASSERT_EQ(divider.quotient(product), code);
            }
        }
    }
}

// The result is the whole part modulo 2^32, read as signed: 2^31 becomes INT32_MIN, and
// -4294967297, which is -2^32 - 1, becomes -1. -2^63 has 32 zero bits at its low end, and infinity
// has no whole part to take, so it is given as 0.
TEST(TruncateTest, LowThirtyTwoBitsOfTheTruncatedValue)
{
    EXPECT_EQ(truncateToLow32(-0.0), 0);
    EXPECT_EQ(truncateToLow32(-12.99), -12);
    EXPECT_EQ(truncateToLow32(2147483648.0), INT32_MIN);
    EXPECT_EQ(truncateToLow32(-4294967297.0), -1);
    EXPECT_EQ(truncateToLow32(-9223372036854775808.0), 0);
    EXPECT_EQ(truncateToLow32(HUGE_VAL), 0);
}

} // namespace
