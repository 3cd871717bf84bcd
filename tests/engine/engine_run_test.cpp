/*
 * Checks the engine, called inside the test program, on small transfer files byte for byte. Each
 * table row gives a key file, a data file and the exact message.ect expected; it is run through
 * real files, through the model of the formats and, given a key file, from memory in small pieces.
 * The tests after the table cover what a row cannot express: a result fed back as input, returned
 * codes, folders under transfer names and the access to the result.
 */
#include "quillmark/engine/engine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine_fixture.h"
#include "memory_run.h"
#include "platform_files.h"
#include "run_model.h"

using namespace quillmark;
using quillmark::testing::bytes;
using quillmark::testing::EngineFolder;

namespace {

// A missing file is not an empty one: missing data gives #error1 and empty data #error3, a missing
// key file #error2 and an empty one #error4.
const std::optional<std::string> kMissing;

struct RunCase {
    // Becomes part of the gtest name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::optional<std::string> key;
    std::optional<std::string> data;
    std::string message;
};

// gtest finds this overload through the type's namespace and prints the row's name instead of its
// raw contents.
void PrintTo(const RunCase& row, std::ostream* out)
{
    *out << row.name;
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one of EngineFolder.
class EngineRunTest : public EngineFolder, public ::testing::WithParamInterface<RunCase> {};

// A digest is the sum of the key's signed characters plus 32 for each and 32 more: "A" gives 65 +
// 32 + 32 = 129. Encoding multiplies by it, so 'A' is 65 * 129 = 8385, and a CR LF pair counts as
// one line feed, 10 * 129 = 1290. Byte E9 counts as -23 and gives -2967.
TEST_P(EngineRunTest, MessageFile)
{
    if (GetParam().key)
        put("key.ect", *GetParam().key);
    if (GetParam().data)
        put("data.ect", *GetParam().data);
    // Decoding divides by the digest, drops the fraction and keeps the low byte: with digest 4,
    // 12.9 gives 3, -13 gives -3 (byte FD), and 1e+006 gives 250000, whose low byte is 90 in
    // hexadecimal. A zero digest, or a quotient too large for an int, gives NUL.
    run_engine(m_folder);
    // No row expects an empty message, so a message.ect that was never written, which reads as
    // empty, fails here.
    EXPECT_EQ(read("message.ect"), GetParam().message);
}

// Every row as the model of the formats reads it, so that the model the fuzzer trusts
// is checked against these hand-made rows; and, where there is a key file, as the run
// reads the files from memory in pieces of 1 to 9 bytes: every line end, key line and
// number is cut somewhere.
TEST_P(EngineRunTest, ModelAndEveryPieceSizeAgree)
{
    const RunCase& row = GetParam();
    EXPECT_EQ(quillmark::testing::modelRun(row.key, row.data), row.message);
    if (!row.key)
        return; // the streams' run starts from an open key file
    // 81 pairs of sizes per row. The assertion stops at the first pair that differs, and its text
    // names the two sizes.
    for (std::size_t keyPiece = 1; keyPiece < 10; ++keyPiece)
        for (std::size_t dataPiece = 1; dataPiece < 10; ++dataPiece)
            ASSERT_EQ(
                quillmark::testing::runInMemory(*row.key, row.data, keyPiece, dataPiece, m_folder / "message.ect"),
                row.message)
                << "pieces of " << keyPiece << " and " << dataPiece;
}

// Digests used below: "A" is 129; "\xC4" (-60) is 4; "\xC0" (-64) is 0;
// "\xBF" (-65) is -1.
INSTANTIATE_TEST_SUITE_P(Runs, EngineRunTest,
    ::testing::Values(RunCase{"EncodesEveryCharacterFollowedByABlank", " 0 \r\nA\r\n", "AB\r\n", "8385 8514 1290 "},
        RunCase{"DecodesWithCrLfLineEnds", " 1 \r\nA\r\n", "8385 8514 1290 1290", "AB\r\n\r\n"},
        RunCase{"EmptyUpperBoxIsOneNumber", " 0 \r\nA\r\n", "\r\n", "1290 "},
        RunCase{"DecodingOneLineEndFindsNoNumber", " 1 \r\nA\r\n", "\r\n", "#error3\r\n"},
        RunCase{"KeyFileCheckedFirst", kMissing, kMissing, "#error2\r\n"},
        RunCase{"DataFileMissing", " 0 \r\nA\r\n", kMissing, "#error1\r\n"},
        RunCase{"EmptyKeyLineBeforeMissingData", " 1 \r\n\r\n", kMissing, "#error4\r\n"},
        RunCase{"EmptyKeyFile", "", "x", "#error4\r\n"}, RunCase{"ModeWithoutLineEnd", "1", "x", "#error4\r\n"},
        RunCase{"ModeTwo", " 2 \r\nA\r\n", "x", "#error4\r\n"}, RunCase{"ModeLetter", "a\r\nA\r\n", "x", "#error4\r\n"},
        RunCase{"MinusOne", "-1\r\nA\r\n", "x", "#error4\r\n"},
        RunCase{"HugeMode", "100000000000000000000001\r\nA\r\n", "x", "#error4\r\n"},
        RunCase{"SignWithoutDigits", "+\r\nA\r\n", "x", "#error4\r\n"},
        RunCase{"LeadingZerosSelectDecoding", "0001\r\nA\r\n", "8385", "A"},
        RunCase{"PlusOneSelectsDecoding", "+1\r\nA\r\n", "8385", "A"},
        RunCase{"MinusZeroIsEncoding", "-0\r\nA\r\n", "A", "8385 "},
        RunCase{"RestOfTheModeLineIsDiscarded", "1 and more\r\nA\r\n", "8385", "A"},
        RunCase{"BareLfLineEnds", "1\nA\n", "8385", "A"},
        RunCase{"ModeFromTheFirstTextAfterWhiteSpace", "\r\n 1 \r\nA\r\n", "8385", "A"},
        RunCase{"KeyWithoutLineEnd", " 1 \r\nA", "8385", "A"},
        RunCase{"KeyBeginsWith26",
            " 0 \r\n\x1a"
            "A\r\n",
            "A", "#error4\r\n"},
        RunCase{"KeyCutAt26",
            " 0 \r\nA\x1a"
            "B\r\n",
            "A", "8385 "},
        RunCase{"KeyWithLoneCrAndNul", bytes(" 0 \r\nA\r\0\r\n"), "A", "13390 "}, // digest 65 + 13 + 0 + 4 * 32
        RunCase{"EncodingStopsAt26", " 0 \r\nA\r\n",
            "AB\x1a"
            "CD",
            "8385 8514 "},
        RunCase{"DataBeginningWith26", " 0 \r\nA\r\n",
            "\x1a"
            "AB",
            "#error3\r\n"},
        RunCase{"EmptyData", " 0 \r\nA\r\n", "", "#error3\r\n"},
        RunCase{"LoneCrIsEncodedAsItself", " 0 \r\nA\r\n", "\r", "1677 "},
        RunCase{"HighByteIsNegative", " 0 \r\nA\r\n", "\xE9", "-2967 "},
        RunCase{"HighByteDecodes", " 1 \r\nA\r\n", "-2967 ", "\xE9"},
        RunCase{"DecodingStopsAtAWord", " 1 \r\nA\r\n", "8385 8514 word 1290", "AB"},
        RunCase{"DecodingAWordFirst", " 1 \r\nA\r\n", "word 8385", "#error3\r\n"},
        RunCase{"DecodingTabsAndLineEnds", " 1 \r\nA\r\n", "8385\t8514\r\n1290", "AB\r\n"},
        RunCase{"DecodingStopsAt26", " 1 \r\nA\r\n", "8385 \x1a 8514", "A"},
        RunCase{"DecodingStopsAtANulEndingANumber", " 1 \r\nA\r\n", bytes("8385 8385\0 8514"), "AA"},
        RunCase{"DecodingStopsAtANulInsideANumber", " 1 \r\nA\r\n",
            bytes("8385 83\0"
                  "85 8514"),
            bytes("A\0")},
        RunCase{"DecodingANulFirst", " 1 \r\nA\r\n", bytes("\0 8385"), "#error3\r\n"},
        RunCase{"TruncatedQuotient", " 1 \r\n\xC4\r\n", "12.9", "\x03"},
        RunCase{"NegativeValueTruncatesTowardZero", " 1 \r\n\xC4\r\n", "-13", "\xFD"},
        RunCase{"HugeValueDecodesToNul", " 1 \r\nA\r\n", "1e+020", bytes("\0")},
        RunCase{"ExponentFormReadBack", " 1 \r\n\xC4\r\n", "1e+006", "\x90"},
        RunCase{"ZeroDigestEncodesZeros", " 0 \r\n\xC0\r\n", "AB", "0 0 "},
        RunCase{"ZeroDigestDecodesToNul", " 1 \r\n\xC0\r\n", "8385 0", bytes("\0\0")},
        RunCase{"MostNegativeByMinusOne", " 1 \r\n\xBF\r\n", "-2147483648 -65", bytes("\0A")}),
    [](const auto& row) { return std::string(row.param.name); });

// A 'z' is 122 and adds 122 + 32 = 154 to the digest; the last 32 is added once per key.
TEST_F(EngineFolder, LongKeyRoundsLargeProducts)
{
    // 10000 letters z: digest 154 * 10000 + 32 = 1540032, so 'A' gives
    // 100102080, written with six digits, read back smaller: one code lower.
    put("key.ect", " 0 \r\n" + std::string(10000, 'z') + "\r\n");
    put("data.ect", "A");
    run_engine(m_folder);
    // The exponent has three digits on every platform, where %g of a POSIX C library would write
    // e+08.
    EXPECT_EQ(read("message.ect"), "1.00102e+008 ");
    put("key.ect", " 1 \r\n" + std::string(10000, 'z') + "\r\n");
    put("data.ect", read("message.ect"));
    run_engine(m_folder);
    // The text reads back as 100102000, 80 less than the product. Divided by 1540032 that is about
    // 64.99995, cut to 64, which is '@'.
    EXPECT_EQ(read("message.ect"), "@");
}

TEST_F(EngineFolder, ResultCodeReturned)
{
    put("key.ect", " 1 \r\nA\r\n");
    put("data.ect", "8385");
    // An empty optional means the run succeeded; a ResultCode is returned only when it did not.
    EXPECT_EQ(run_engine(m_folder), std::nullopt);
    put("data.ect", "x");
    // The key file of the first run still selects decoding, and "x" holds no number to decode.
    EXPECT_EQ(run_engine(m_folder), ResultCode::NoData);
}

TEST_F(EngineFolder, DataFolderIsAMissingDataFile)
{
    put("key.ect", " 0 \r\nA\r\n");
    // On POSIX a folder can be opened for reading and only the read fails, so a successful open
    // alone does not prove there is a data file.
    std::filesystem::create_directory(m_folder / "data.ect");
    EXPECT_EQ(run_engine(m_folder), ResultCode::DataFileMissing);
    EXPECT_EQ(read("message.ect"), "#error1\r\n");
}

TEST_F(EngineFolder, UnwritableResultLeavesNoTrace)
{
    put("key.ect", " 0 \r\nA\r\n");
    put("data.ect", "AB");
    // With a folder under its name, message.ect cannot carry a code, so the returned value is what
    // reports the failure.
    std::filesystem::create_directory(m_folder / "message.ect");
    EXPECT_EQ(run_engine(m_folder), ResultCode::ResultNotWritable);
    EXPECT_TRUE(std::filesystem::is_directory(m_folder / "message.ect"));
    EXPECT_TRUE(std::filesystem::is_empty(m_folder / "message.ect"));
    // The same again for decoding, with input that would otherwise give "A".
    put("key.ect", " 1 \r\nA\r\n");
    put("data.ect", "8385");
    EXPECT_EQ(run_engine(m_folder), ResultCode::ResultNotWritable);
}

TEST_F(EngineFolder, MessageFileIsOwnerOnly)
{
    put("key.ect", " 0 \r\nA\r\n");
    put("data.ect", "A");
    put("message.ect", "\r\n");
    // The file has to start out open to others, and the next line confirms it; otherwise the
    // owner-only check after the run could pass without the engine doing anything.
    ASSERT_TRUE(quillmark::testing::shareWithEveryone(m_folder / "message.ect"));
    ASSERT_FALSE(quillmark::testing::isOwnerOnly(m_folder / "message.ect"));
    run_engine(m_folder);
    EXPECT_TRUE(quillmark::testing::isOwnerOnly(m_folder / "message.ect"))
        << quillmark::testing::accessOf(m_folder / "message.ect");
    // The old line end is gone: the result replaces the earlier content and is not added to it.
    EXPECT_EQ(read("message.ect"), "8385 ");
}

} // namespace
