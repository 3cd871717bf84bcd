// The streaming decoder, fed in pieces of many sizes, against the model of
// the formats.

#include "quillmark/engine/decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>

#include "decode_model.h"
#include "engine_fixture.h"
#include "quillmark/engine/cipher.h"
#include "whole_text_cipher.h"
#include "whole_text_numbers.h"

using quillmark::testing::EngineFolder;
using quillmark::testing::modelDecode;

namespace {

// Pieces too small for the fast path, which reads 64-byte blocks and needs
// 72 bytes of a piece to read one, and pieces just large enough, larger, and
// large enough to hold any text here whole.
const std::size_t kSmallPieces[] = {1, 2, 3, 7, 64, 71};
const std::size_t kBlockPieces[] = {72, 73, 100, 1000, std::size_t{1} << 20};

class DecoderTest : public EngineFolder {
protected:
    // message.ect as the engine leaves it after decoding `data` read in
    // pieces of `pieceSize`: "#error3" when no number was read.
    std::string decode(const std::string& data, std::int32_t digest, std::size_t pieceSize)
    {
        std::filesystem::remove(m_folder / "message.ect");
        quillmark::TextModeReader reader(data, pieceSize);
        reader.keepCarriageReturns(); // as the engine reads data.ect
        const auto path = m_folder / "message.ect";
        const quillmark::DecodeOutcome outcome
            = quillmark::writeCharacters(reader, digest, [&] { return std::fopen(path.string().c_str(), "wb"); });
        EXPECT_FALSE(outcome.unwritable);
        if (!outcome.anyNumber) {
            EXPECT_FALSE(exists("message.ect"));
            return "#error3\r\n";
        }
        return read("message.ect");
    }
};

struct NulCase {
    const char* name;
    std::string token; // between a run of "65" and one of "66"
    std::string characters; // what it adds to the A of each 65
};

void PrintTo(const NulCase& row, std::ostream* out)
{
    *out << row.name;
}

class NulTokenTest : public DecoderTest, public ::testing::WithParamInterface<NulCase> {};

// A NUL byte is not white space: it ends the number before it, if any, and
// the next read fails on it. The tokens come after a run of the same number
// without the NUL, which the decoder remembers, at every offset from the
// start of a 64-byte block and in pieces of every size.
TEST_P(NulTokenTest, EndsDecoding)
{
    const std::int32_t digest = quillmark::testing::compute_key_digest("\xC1"); // 1: each value is its own character
    ASSERT_EQ(digest, 1);
    std::string runOf65;
    for (int i = 0; i < 30; ++i)
        runOf65 += "65 ";
    std::string runOf66;
    for (int i = 0; i < 30; ++i)
        runOf66 += " 66";
    const std::string expected = std::string(30, 'A') + GetParam().characters;
    for (std::size_t offset = 0; offset < 72; ++offset) {
        const std::string data = runOf65 + std::string(offset, ' ') + GetParam().token + runOf66;
        for (const std::size_t pieceSize : kBlockPieces)
            ASSERT_EQ(decode(data, digest, pieceSize), expected) << "offset " << offset << ", pieces of " << pieceSize;
    }
    for (const std::size_t pieceSize : kSmallPieces)
        ASSERT_EQ(decode(runOf65 + GetParam().token + runOf66, digest, pieceSize), expected)
            << "pieces of " << pieceSize;
}

INSTANTIATE_TEST_SUITE_P(Tokens, NulTokenTest,
    ::testing::Values(NulCase{"AtTheEnd", std::string("65\0", 3), "A"},
        NulCase{"Inside",
            std::string("6\0"
                        "5",
                3),
            "\x06"},
        NulCase{"AtTheStart",
            std::string("\0"
                        "65",
                3),
            ""},
        NulCase{"Alone", std::string("\0", 1), ""}, NulCase{"AfterASign", std::string("-\0", 2), ""},
        NulCase{"TwoAtTheEnd", std::string("65\0\0", 4), "A"},
        NulCase{"EndingAnEightByteToken", std::string("6666666\0", 8), "\xAA"}, // 6666666 is 0x65B9AA
        NulCase{"EndingANineByteToken", std::string("66666666\0", 9), "\xAA"}, // 66666666 is 0x3F940AA
        NulCase{"AfterAnExponentForm", std::string("6.5e1\0", 6), "A"}),
    [](const auto& row) { return std::string(row.param.name); });

// Random data of everything decoding meets, NUL bytes included, against the
// model, in pieces of every size. Most tokens are products of a few
// characters, as in encoded text, so that the decoder's memory of tokens is
// used; the odd ones end decoding at random places.
TEST_F(DecoderTest, AgreesWithTheModelOnRandomData)
{
    const std::string common[] = {" ", " ", " ", "  ", "\t", "\r\n", "\n", "\r", "\v\f"};
    const std::string odd[] = {std::string(1, '\0'), std::string("7\0", 2), "x", "-", "+", ".", "e", "E", "e+", "1.2.3",
        ".5", "5.", "-0", "+12", "1-2", "12e", "1e400", "1e-400", "1e+020", "1e-310", "\x1a", "00000000012",
        "-2147483648", "4294967361", "123456789", "--1", "12abc", "\xFF"};
    std::mt19937 random(20240);
    for (int round = 0; round < 300; ++round) {
        const auto digest = static_cast<std::int32_t>(random() % 2 == 0 ? random() % 4000 : random());
        const std::size_t size = random() % 1500;
        const auto oddness = 1 + random() % 200; // one token in this many is odd
        std::string data;
        while (data.size() < size) {
            if (random() % oddness == 0) {
                data += odd[random() % std::size(odd)];
            } else if (random() % 10 != 0) {
                const auto c = static_cast<unsigned char>("etaoin shrdlu\n\xE9"[random() % 15]);
                data += quillmark::testing::formatProduct(quillmark::encodeCharacter(c, digest));
            } else {
                data += std::to_string(static_cast<std::int32_t>(random()));
            }
            if (random() % oddness != 0)
                data += common[random() % std::size(common)];
        }
        const std::string expected = modelDecode(data, digest);
        for (const auto& sizes :
            {std::span<const std::size_t>(kSmallPieces), std::span<const std::size_t>(kBlockPieces)}) {
            for (const std::size_t pieceSize : sizes)
                ASSERT_EQ(decode(data, digest, pieceSize), expected)
                    << "round " << round << ", pieces of " << pieceSize;
        }
    }
}

} // namespace
