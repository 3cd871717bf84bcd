// The key check: the digest of key.ect as the engine reads it, and whether a
// digest can have written the numbers of data.ect. Right keys are judged on
// what the engine itself wrote with them, so that the check can never flag
// a key the engine encoded with.

#include "quillmark/engine/key_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine_fixture.h"
#include "memory_run.h"
#include "quillmark/engine/encoder.h"
#include "quillmark/engine/text_reader.h"

namespace quillmark {

void PrintTo(KeyCheck::Verdict verdict, std::ostream* out)
{
    switch (verdict) {
    case KeyCheck::Verdict::KeyFits:
        *out << "KeyFits";
        return;
    case KeyCheck::Verdict::WrongKey:
        *out << "WrongKey";
        return;
    case KeyCheck::Verdict::NoNumbers:
        *out << "NoNumbers";
        return;
    }
}

} // namespace quillmark

using quillmark::KeyCheck;
using quillmark::keyFileDigest;
using quillmark::testing::bytes;
using quillmark::testing::EngineFolder;
using Verdict = quillmark::KeyCheck::Verdict;
using namespace std::string_view_literals; // a literal fed as an array would bring its NUL

namespace {

constexpr std::int32_t kMostNegative = std::numeric_limits<std::int32_t>::min();

// Pieces of one byte up, pieces that cut the fast path's 64-byte blocks
// (it needs 72 bytes of a piece to read one), and a piece holding any data
// here whole.
const std::size_t kPieceSizes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 63, 64, 71, 72, 73, 100, 1000, std::size_t{1} << 22};

Verdict checkInPieces(std::int32_t digest, std::string_view data, std::size_t pieceSize)
{
    KeyCheck check(digest);
    for (std::size_t at = 0; at < data.size(); at += pieceSize)
        check.feed(data.substr(at, pieceSize));
    return check.finish();
}

// The same verdict at every piece size, or a message naming the first that differs.
::testing::AssertionResult checksAs(std::int32_t digest, std::string_view data, Verdict expected)
{
    for (const std::size_t pieceSize : kPieceSizes) {
        const Verdict verdict = checkInPieces(digest, data, pieceSize);
        if (verdict != expected)
            return ::testing::AssertionFailure()
                << "pieces of " << pieceSize << " gave " << ::testing::PrintToString(verdict);
    }
    return ::testing::AssertionSuccess();
}

std::string repeated(std::string_view text, std::size_t times)
{
    std::string result;
    for (std::size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

std::string keyFile(char mode, const std::string& key)
{
    return std::string(" ") + mode + " \r\n" + key + "\r\n";
}

// Every byte but 26, which would end data.ect, in an order that puts CR
// before LF (one character LF when encoded), a lone CR, and NUL.
std::string everyByte()
{
    std::string text = "line\r\nend\r";
    for (int code = 0; code < 256; ++code)
        if (code != 26)
            text += static_cast<char>(code);
    return text;
}

// ---------------------------------------------------------------------------
// The key file's digest.

struct KeyFileCase {
    const char* name;
    std::string keyFile;
    std::optional<std::int32_t> digest;
};

void PrintTo(const KeyFileCase& row, std::ostream* out)
{
    *out << row.name;
}

class KeyFileDigestTest : public ::testing::TestWithParam<KeyFileCase> {};

TEST_P(KeyFileDigestTest, AsTheEngineReadsIt)
{
    EXPECT_EQ(keyFileDigest(GetParam().keyFile), GetParam().digest);
}

// Digests: "A" is 129, "AB" 227, "\x80" -64, "\xC0" 0.
INSTANTIATE_TEST_SUITE_P(KeyFiles, KeyFileDigestTest,
    ::testing::Values(KeyFileCase{"EncodingMode", " 0 \r\nA\r\n", 129},
        KeyFileCase{"DecodingMode", " 1 \r\nA\r\n", 129}, KeyFileCase{"CrLfIsNotPartOfTheKey", " 1 \r\nAB\r\n", 227},
        KeyFileCase{"BareLfLineEnds", "1\nAB\n", 227},
        KeyFileCase{"LoneCrAndNulArePartOfTheKey", bytes(" 1 \r\nA\r\0\r\n"), 206},
        KeyFileCase{"KeyWithoutLineEnd", " 1 \r\nAB", 227},
        KeyFileCase{"LinesAfterTheKeyIgnored", " 1 \r\nAB\r\nmore\r\n", 227},
        KeyFileCase{"HighByteCountsNegative", " 1 \r\n\x80\r\n", -64},
        KeyFileCase{"ZeroDigestIsADigest", " 1 \r\n\xC0\r\n", 0},
        KeyFileCase{"LeadingZerosAndRestOfTheModeLine", "0001 and more\r\nA\r\n", 129},
        KeyFileCase{"KeyCutAt26",
            " 1 \r\nA\x1a"
            "B\r\n",
            129},
        KeyFileCase{"MissingKey", " 1 \r\n", std::nullopt},
        KeyFileCase{"EmptyKeyLine", " 1 \r\n\r\nA\r\n", std::nullopt},
        KeyFileCase{"KeyBeginsWith26",
            " 1 \r\n\x1a"
            "A\r\n",
            std::nullopt},
        KeyFileCase{"ModeWithoutLineEnd", "1", std::nullopt}, KeyFileCase{"ModeTwo", " 2 \r\nA\r\n", std::nullopt},
        KeyFileCase{"MinusOne", "-1\r\nA\r\n", std::nullopt}, KeyFileCase{"NoMode", "\r\nA\r\n", std::nullopt},
        KeyFileCase{"EmptyFile", "", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------
// Numbers judged against a digest.

struct DataCase {
    const char* name;
    std::int32_t digest;
    std::string data;
    Verdict verdict;
};

void PrintTo(const DataCase& row, std::ostream* out)
{
    *out << row.name;
}

class KeyCheckDataTest : public ::testing::TestWithParam<DataCase> {};

TEST_P(KeyCheckDataTest, SameVerdictAtEveryPieceSize)
{
    EXPECT_TRUE(checksAs(GetParam().digest, GetParam().data, GetParam().verdict));
}

// With digest 129 (key "A"): "A" 8385, "B" 8514, line feed 1290, byte E9
// (-23) -2967. Digest 1540032 (10000 letters z) writes "A" as 1.00102e+008.
INSTANTIATE_TEST_SUITE_P(Numbers, KeyCheckDataTest,
    ::testing::Values(DataCase{"RightKey", 129, "8385 8514 1290 1290\r\n", Verdict::KeyFits},
        DataCase{"WrongKey", 130, "8385 8514 1290 1290\r\n", Verdict::WrongKey},
        DataCase{"DigestDividesSomeNumbersOnly", 10, "650 660 100 655 670\r\n", Verdict::WrongKey},
        DataCase{"NotAMultiple", 129, "8385 8386 8514", Verdict::WrongKey},
        DataCase{"MultipleBeyondEveryCharacter", 43, "8385", Verdict::WrongKey}, // 195 times 43
        DataCase{"LowestCharacterCode", 129, "-16512", Verdict::KeyFits}, // -128 times 129
        DataCase{"OnePastTheHighestCharacterCode", 129, "16512", Verdict::WrongKey}, // 128 times 129
        DataCase{"HighByteGivesANegativeProduct", 129, "-2967", Verdict::KeyFits},
        DataCase{"Fraction", 129, "8385 8385.5", Verdict::WrongKey},
        DataCase{"SmallFraction", 129, "0.0000001", Verdict::WrongKey},
        DataCase{"OtherFormsOfAWrittenValue", 129, "+8385 8385.0 8.385e3 838500e-2 -0 0.0", Verdict::KeyFits},
        DataCase{"HugeValue", 129, "1e+020", Verdict::WrongKey},
        DataCase{"RoundedProduct", 1540032, "1.00102e+008 ", Verdict::KeyFits},
        DataCase{"UnroundedProductIsNeverWritten", 1540032, "100102080 ", Verdict::WrongKey},
        DataCase{"RoundedToAnotherValue", 1540032, "1.00103e+008 ", Verdict::WrongKey},
        DataCase{"MostNegativeDigest", kMostNegative, "-2.14748e+009 0 ", Verdict::KeyFits},
        DataCase{"MostNegativeProductWrittenWhole", kMostNegative, "-2147483648 ", Verdict::WrongKey},
        DataCase{"MostNegativeProductWithTheWrongSign", kMostNegative, "2.14748e+009 ", Verdict::WrongKey},
        DataCase{"ZeroDigestWritesZeros", 0, "0 0 0\r\n", Verdict::KeyFits},
        DataCase{"ZeroDigestWritesNothingElse", 0, "0 129\r\n", Verdict::WrongKey},
        DataCase{"TabsAndLineEnds", 129, "8385\t8514\r\n1290\n\r 8385", Verdict::KeyFits},
        DataCase{"LastNumberWithoutBlank", 129, "8385 8386", Verdict::WrongKey},
        DataCase{"OnlyNumbersBeforeAWordCount", 129, "8385 8514 word 8386", Verdict::KeyFits},
        DataCase{"WrongNumberBeforeAWord", 129, "8385 8386 word 8514", Verdict::WrongKey},
        DataCase{"NumberGluedToAWord", 129, "8385 8386abc", Verdict::WrongKey},
        DataCase{"ExponentWithoutDigitsEndsReading", 129, "8385 8386e 1", Verdict::KeyFits},
        DataCase{"NulEndsReading", 129, bytes("8385\0 8386"), Verdict::KeyFits},
        DataCase{"Byte26EndsTheData", 129,
            "8385 \x1a"
            " 8386",
            Verdict::KeyFits},
        DataCase{"Byte26EndsANumber", 129,
            "838\x1a"
            "5",
            Verdict::WrongKey}, // 838
        DataCase{"Byte26First", 129,
            "\x1a"
            "8385",
            Verdict::NoNumbers},
        DataCase{"EmptyData", 129, "", Verdict::NoNumbers},
        DataCase{"OnlyLineEnds", 129, "\r\n\r\n", Verdict::NoNumbers},
        DataCase{"WordFirst", 129, "word 8386", Verdict::NoNumbers},
        DataCase{"ManyRightNumbers", 129, repeated("8385 8514 1290 -2967 ", 40) + "\r\n", Verdict::KeyFits},
        DataCase{
            "OneWrongNumberAfterManyRight", 129, repeated("8385 8514 1290 -2967 ", 40) + "8386\r\n", Verdict::WrongKey},
        DataCase{"OneLongWrongNumberAmongMany", 129, repeated("8385 ", 30) + "000000008385.25 " + repeated("8514 ", 30),
            Verdict::WrongKey},
        DataCase{
            "WordAfterManyRight", 129, repeated("8385 8514 ", 30) + "word " + repeated("8386 ", 30), Verdict::KeyFits}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(KeyCheck, SettledOnceTheVerdictCannotChange)
{
    KeyCheck wrong(129);
    wrong.feed("8385 8386 "sv);
    EXPECT_TRUE(wrong.settled());
    wrong.feed("8385"sv);
    EXPECT_EQ(wrong.finish(), Verdict::WrongKey);

    KeyCheck ended(129);
    ended.feed("8385 \x1a"sv);
    EXPECT_TRUE(ended.settled());
    ended.feed(" 8386"sv);
    EXPECT_EQ(ended.finish(), Verdict::KeyFits);

    KeyCheck open(129);
    open.feed("8385 83"sv);
    EXPECT_FALSE(open.settled());
    open.feed("86"sv);
    EXPECT_EQ(open.finish(), Verdict::WrongKey);
}

// ---------------------------------------------------------------------------
// What the engine wrote with a key fits that key.

class KeyCheckRoundTrip : public EngineFolder {
protected:
    // data.ect for decoding what the engine wrote when encoding the upper
    // box's `text` with `key`: each time, the window writes the box's text
    // and one more CR LF.
    std::string encodedByEngine(const std::string& key, const std::string& text)
    {
        const std::string message
            = quillmark::testing::runInMemory(keyFile('0', key), text + "\r\n", 4096, 4096, m_folder / "message.ect");
        EXPECT_EQ(message.find('#'), std::string::npos) << message;
        return message + "\r\n";
    }

    // What the engine's encoder writes for `text` with `digest`.
    std::string encodedWithDigest(const std::string& text, std::int32_t digest)
    {
        const auto path = m_folder / "message.ect";
        std::FILE* const message = std::fopen(path.string().c_str(), "wb");
        EXPECT_NE(message, nullptr);
        if (message == nullptr)
            return {};
        quillmark::TextModeReader nothingMore(std::string{});
        quillmark::writeProducts(text, nothingMore, digest, message);
        std::fclose(message);
        return read("message.ect");
    }
};

struct RoundTripCase {
    const char* name;
    std::string key;
    std::int32_t digest; // what the row is about
    std::string text;
    std::string otherKey;
    Verdict otherVerdict;
};

void PrintTo(const RoundTripCase& row, std::ostream* out)
{
    *out << row.name;
}

class KeyCheckRoundTripTest : public KeyCheckRoundTrip, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(KeyCheckRoundTripTest, EncodedWithTheKeyFitsIt)
{
    const RoundTripCase& row = GetParam();
    const std::optional<std::int32_t> digest = keyFileDigest(keyFile('1', row.key));
    ASSERT_EQ(digest, row.digest);
    const std::string data = encodedByEngine(row.key, row.text);
    EXPECT_TRUE(checksAs(*digest, data, Verdict::KeyFits));

    const std::optional<std::int32_t> other = keyFileDigest(keyFile('1', row.otherKey));
    ASSERT_TRUE(other.has_value());
    EXPECT_TRUE(checksAs(*other, data, row.otherVerdict)) << "with the other key";
}

// 10000 letters z write products of a million and more, rounded; 120000
// write products beyond 32 bits, which wrap around. Every number is 0 with
// a digest of 0, and 0 fits any key: the character of code 0.
INSTANTIATE_TEST_SUITE_P(Keys, KeyCheckRoundTripTest,
    ::testing::Values(
        RoundTripCase{"PlainText", "secret", 870, "Hello, world!\r\nSecond line\r\n", "secreu", Verdict::WrongKey},
        RoundTripCase{"EveryByte", "secret", 870, everyByte(), "Secret", Verdict::WrongKey},
        RoundTripCase{"LargeDigestRoundsProducts", std::string(10000, 'z'), 1540032, everyByte(),
            std::string(10000, 'y'), Verdict::WrongKey},
        RoundTripCase{"NegativeDigest", "\x80\x90", -144, everyByte(), "\x80\x91", Verdict::WrongKey},
        RoundTripCase{"WrappedProducts", std::string(120000, 'z'), 18480032, everyByte(), std::string(120000, 'y'),
            Verdict::WrongKey},
        RoundTripCase{"MinusOneDigest", "\xBF", -1, everyByte(), "A", Verdict::WrongKey},
        RoundTripCase{"ZeroDigest", "\xC0", 0, everyByte(), "A", Verdict::KeyFits},
        RoundTripCase{"EmptyUpperBox", "secret", 870, "", "secreu", Verdict::WrongKey}), // one line end: 10 times 870
    [](const auto& row) { return std::string(row.param.name); });

// Keys of every byte but the line ends and 26, through the whole run.
TEST_F(KeyCheckRoundTrip, RandomKeysFitWhatTheyEncoded)
{
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<std::size_t> length(1, 40);
    const std::string text = everyByte();
    for (int round = 0; round < 50; ++round) {
        std::string key;
        for (std::size_t size = length(random); key.size() < size;) {
            const auto c = static_cast<char>(byte(random));
            if (c != '\n' && c != '\r' && c != 26)
                key += c;
        }
        const std::optional<std::int32_t> digest = keyFileDigest(keyFile('1', key));
        ASSERT_TRUE(digest.has_value());
        ASSERT_TRUE(checksAs(*digest, encodedByEngine(key, text), Verdict::KeyFits)) << "digest " << *digest;
    }
}

// Every byte's product under the digests where the written form changes
// (whole to rounded, no wrap to wrap, the sign) and under digests from the
// whole 32-bit range, as the encoder writes them.
TEST_F(KeyCheckRoundTrip, EveryDigestFitsWhatItsEncoderWrites)
{
    std::string text;
    for (int code = 0; code < 256; ++code)
        text += static_cast<char>(code);
    std::vector<std::int32_t> digests = {0, 1, -1, 2, 7874, 7875, -7874, -7875, 7813, 7812, 999999, 1000000, 16909320,
        16909321, -16909320, -16909321, std::numeric_limits<std::int32_t>::max(), kMostNegative, kMostNegative + 1};
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> any(kMostNegative, std::numeric_limits<std::int32_t>::max());
    for (int i = 0; i < 200; ++i)
        digests.push_back(any(random));
    for (const std::int32_t digest : digests)
        ASSERT_TRUE(checksAs(digest, encodedWithDigest(text, digest), Verdict::KeyFits)) << "digest " << digest;
}

} // namespace
