// Which characters come back changed from a key too long for them: fixed rows
// worked out by hand, and the built engine encoding and decoding every byte.

#include "quillmark/engine/round_trip.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "engine_fixture.h"
#include "engine_program.h"
#include "quillmark/engine/key_check.h"

using quillmark::ChangedCharacter;
using quillmark::RoundTrip;
using quillmark::testing::EngineFolder;

namespace {

// 57 "z" and a "c": 32 * 59 + 57 * 122 + 99 = 8941. "z" (122) gives 1090802,
// written 1.0908e+006, read back as 1090800, which is 121.99... digests: "y".
const std::string kFiftyEightLetters = std::string(57, 'z') + "c";

struct ChangeRow {
    const char* name;
    std::int32_t digest;
    std::string text;
    std::optional<ChangedCharacter> change;
};

void PrintTo(const ChangeRow& row, std::ostream* out)
{
    *out << row.name;
}

class RoundTripChange : public ::testing::TestWithParam<ChangeRow> {};

TEST_P(RoundTripChange, FirstCharacterThatComesBackAsAnother)
{
    const RoundTrip roundTrip(GetParam().digest);
    EXPECT_EQ(roundTrip.firstChange(GetParam().text), GetParam().change);
    if (GetParam().change) {
        EXPECT_TRUE(roundTrip.changesAny());
        EXPECT_EQ(roundTrip.decoded(GetParam().change->written), GetParam().change->decoded);
    }
}

INSTANTIATE_TEST_SUITE_P(Digests, RoundTripChange,
    ::testing::Values(
        // Every byte: all products of "k" (171) stay below 1000000.
        ChangeRow{"ShortKeyChangesNothing", 171,
            [] {
                std::string all;
                for (int c = 0; c < 256; ++c)
                    all += static_cast<char>(c);
                return all;
            }(),
            std::nullopt},
        ChangeRow{"FiftyEightLettersTurnZIntoY", 8941, "Az", ChangedCharacter{'z', 'y'}},
        // 126 and 115 times 8941 are rounded away from zero, and 65 times it is small.
        ChangeRow{"RoundedAwayFromZeroComesBack", 8941, "A~s", std::nullopt},
        // -1090802 rounds toward zero as well, to -1090800.
        ChangeRow{"NegativeDigest", -8941, "Az", ChangedCharacter{'z', 'y'}},
        // -23 * 43481 = -1000063, read back as -1000060: -22, the byte 0xEA.
        ChangeRow{"HighByteOneStepNearerZero", 43481, "\xE9", ChangedCharacter{0xE9, 0xEA}},
        // 10 * 1000001 = 10000010, written 1e+007: 9, a tab.
        ChangeRow{"LineEndComesBackAsATab", 1000001, "\n", ChangedCharacter{'\n', '\t'}},
        // 122 * 20000000 wraps around to -1854967296, written -1.85497e+009:
        // -92, the byte 0xA4. 65 * 20000000 fits in 32 bits and is exact.
        ChangeRow{"WrappedProduct", 20000000, "Az", ChangedCharacter{'z', 0xA4}},
        // Every product is 0: the characters come back as code 0, but no key
        // is too long for them.
        ChangeRow{"ZeroDigestIsNoLongKey", 0, "AB", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(RoundTripKey, FiftyEightLettersHaveTheDigestOfTheRows)
{
    EXPECT_EQ(quillmark::keyFileDigest(" 0 \r\n" + kFiftyEightLetters + "\r\n"), 8941);
}

// Every byte but code 26 (the end of the file) and CR (whose pairs with LF
// the text-mode reading joins), then a line end.
std::string everyByte()
{
    std::string text;
    for (int c = 0; c < 256; ++c)
        if (c != 26 && c != '\r' && c != '\n')
            text += static_cast<char>(c);
    return text + "\r\n";
}

struct KeyRow {
    const char* name;
    std::string key;
};

void PrintTo(const KeyRow& row, std::ostream* out)
{
    *out << row.name;
}

class RoundTripThroughTheEngine : public EngineFolder, public ::testing::WithParamInterface<KeyRow> {};

// What the engine gives back after encoding and then decoding every byte is
// what RoundTrip says of each, and a text it changes is one RoundTrip reports.
TEST_P(RoundTripThroughTheEngine, GivesBackWhatItSays)
{
    const std::string& key = GetParam().key;
    const std::optional<std::int32_t> digest = quillmark::keyFileDigest(" 0 \r\n" + key + "\r\n");
    ASSERT_TRUE(digest);
    const std::string text = everyByte();
    put("key.ect", " 0 \r\n" + key + "\r\n");
    put("data.ect", text);
    ASSERT_EQ(quillmark::testing::runEngineIn(m_folder).exitStatus, 0);
    put("key.ect", " 1 \r\n" + key + "\r\n");
    put("data.ect", read("message.ect"));
    ASSERT_EQ(quillmark::testing::runEngineIn(m_folder).exitStatus, 0);

    const RoundTrip roundTrip(*digest);
    std::string expected;
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        const unsigned char back = roundTrip.decoded(static_cast<unsigned char>(text[i]));
        expected += back == '\n' ? std::string("\r\n") : std::string(1, static_cast<char>(back));
    }
    expected += roundTrip.decoded('\n') == '\n' ? std::string("\r\n")
                                                : std::string(1, static_cast<char>(roundTrip.decoded('\n')));
    const std::string decoded = read("message.ect");
    EXPECT_EQ(decoded, expected);
    EXPECT_EQ(roundTrip.firstChange(text).has_value(), decoded != text) << "digest " << *digest;
}

// Digests 171, 8941, 9272, -9568 (a hundred bytes 0x80), 154032 and, past 32
// bits for most characters, 20020032.
INSTANTIATE_TEST_SUITE_P(Keys, RoundTripThroughTheEngine,
    ::testing::Values(KeyRow{"OneLetter", "k"}, KeyRow{"FiftyEightLetters", kFiftyEightLetters},
        KeyRow{"SixtyLetters", std::string(60, 'z')}, KeyRow{"HighBytes", std::string(100, '\x80')},
        KeyRow{"AThousandLetters", std::string(1000, 'z')}, KeyRow{"WrappingProducts", std::string(130000, 'z')}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
