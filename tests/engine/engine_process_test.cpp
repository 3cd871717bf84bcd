// Runs the built Quillmark program as a black box in a temporary folder.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "decode_model.h"
#include "engine_fixture.h"
#include "engine_program.h"
#include "quillmark/transfer_files.h"
#include "run_model.h"
#include "write_failure.h"

using quillmark::testing::EngineFolder;
using quillmark::testing::EngineRun;
using quillmark::testing::modelDecode;
using quillmark::testing::modelDigest;
using quillmark::testing::modelEncode;
using quillmark::testing::modelProduct;
using quillmark::testing::ResultWriteFailure;
using quillmark::testing::runEngineIn;
using quillmark::testing::textMode;
using quillmark::testing::WriteFailureRow;
using quillmark::testing::WriteFailureSetup;

namespace {

class EngineProcess : public EngineFolder {
protected:
    // Runs the engine in the folder; returns its exit status and keeps what it
    // wrote to the console.
    int runEngine()
    {
        EngineRun run = runEngineIn(m_folder);
        m_console = std::move(run.console);
        return run.exitStatus;
    }
    std::set<std::string> files() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::string m_console;
};

const std::set<std::string> kTransferFiles = {"data.ect", "key.ect", "message.ect"};

// The expected output comes from the models of the file formats, which share
// no code with the engine, so a fault in the engine's digest, cipher or number
// form cannot make its own expectation.

// One character's number as encoding writes it, without its blank.
std::string modelNumber(char c, std::int32_t digest)
{
    const auto code = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    return modelProduct(static_cast<std::int32_t>(code * static_cast<std::uint32_t>(digest)));
}

TEST_F(EngineProcess, EncodesAShortTextAsWrittenOutByHand)
{
    // The digest of "k" is 32 + (107 + 32) = 171; A is 65, b 98, a line end 10.
    put("key.ect", " 0 \r\nk\r\n");
    put("data.ect", "Ab\r\n");
    EXPECT_EQ(runEngine(), 0);
    EXPECT_EQ(read("message.ect"), "11115 16758 1710 ");
}

TEST_F(EngineProcess, EncodesAndDecodesEveryByteSilently)
{
    std::string text;
    for (int c = 1; c < 256; ++c)
        if (c != 26 && c != '\n' && c != '\r')
            text += static_cast<char>(c);
    text += "\r\nsecond line\r\n";
    put("key.ect", " 0 \r\nk\r\n");
    put("data.ect", text);
    EXPECT_EQ(runEngine(), 0);
    EXPECT_EQ(m_console, "");
    const std::string numbers = read("message.ect");
    EXPECT_EQ(numbers, modelEncode(text, modelDigest("k")));

    put("key.ect", " 1 \r\nk\r\n");
    put("data.ect", numbers);
    EXPECT_EQ(runEngine(), 0);
    EXPECT_EQ(read("message.ect"), text);
    EXPECT_EQ(m_console, "");
    EXPECT_EQ(files(), kTransferFiles);
}

TEST_F(EngineProcess, MissingKeyFileIsReportedAndNothingElseHappens)
{
    EXPECT_EQ(runEngine(), 2);
    EXPECT_EQ(read("message.ect"), "#error2\r\n");
    EXPECT_EQ(m_console, "");
    EXPECT_EQ(files(), std::set<std::string>{"message.ect"});
}

TEST_F(EngineProcess, MissingDataFile)
{
    put("key.ect", " 0 \r\nk\r\n");
    EXPECT_EQ(runEngine(), 1);
    EXPECT_EQ(read("message.ect"), "#error1\r\n");
}

// A result the engine cannot write whole never stays as one: message.ect holds
// the code of an unwritable result, or nothing when not even that fits; the
// exit status is that code's, as the command line's for a failed write.
TEST_P(ResultWriteFailure, EndsWithCode5AndNoPartOfTheResult)
{
    m_setup.folder = m_folder;
    const std::optional<EngineRun> run = GetParam().run(m_setup);
    if (!run)
        GTEST_SKIP() << m_setup.notRunnable;
    EXPECT_EQ(run->exitStatus, static_cast<int>(quillmark::ResultCode::ResultNotWritable));
    EXPECT_EQ(run->console, "");
    const std::filesystem::path message = m_setup.folder / "message.ect";
    if (const std::optional<std::string>& expected = GetParam().message) {
        ASSERT_TRUE(std::filesystem::is_regular_file(message));
        std::ifstream in(message, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), *expected);
    } else {
        EXPECT_TRUE(std::filesystem::is_directory(message) && std::filesystem::is_empty(message));
    }
}

// The rows every platform can make; the others add theirs.
const WriteFailureRow kWriteFailureRows[] = {
    {"ResultNameIsAFolder",
        [](WriteFailureSetup& s) -> std::optional<EngineRun> {
            s.put("key.ect", quillmark::testing::kFailureEncodeKey);
            s.put("data.ect", "hello\r\n");
            std::filesystem::create_directory(s.folder / "message.ect");
            return runEngineIn(s.folder);
        },
        std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Everywhere, ResultWriteFailure, ::testing::ValuesIn(kWriteFailureRows),
    [](const auto& row) { return std::string(row.param.name); });

// Several megabytes, so that CR LF pairs, numbers and byte 26 fall across the
// engine's read buffers, compared with the straightforward reading.
TEST_F(EngineProcess, LargeInputsAgreeWithTheStraightforwardReading)
{
    std::mt19937 random(7);
    std::string text;
    const std::string words[] = {"the ", "quick ", "brown\r\n", "fox\r", "\xE9t\xE9 ", "\n", "jumps ", "\t"};
    while (text.size() < 3'500'000)
        text += words[random() % 8];
    // A CR LF pair split by the engine's 1 MiB reads, and a lone CR at the end of one.
    for (const std::size_t boundary : {std::size_t{1} << 20, std::size_t{2} << 20})
        text.replace(boundary - 1, 2, "\r\n");
    text.replace((std::size_t{3} << 20) - 1, 2, "\rx");
    const std::string key = "a longer key \xFF";
    const auto digest = modelDigest(key);

    put("key.ect", " 0 \r\n" + key + "\r\n");
    put("data.ect", text + "\x1a trailing bytes never read");
    EXPECT_EQ(runEngine(), 0);
    const std::string numbers = read("message.ect");
    EXPECT_EQ(numbers, modelEncode(text, digest));

    // Numbers of every form, blank-separated and not, across the buffers.
    std::string mixed = numbers;
    for (std::size_t at = 1; at < 5; ++at)
        mixed.replace((at << 20) - 3, 1, "\r\n.5e1\t");
    put("key.ect", " 1 \r\n" + key + "\r\n");
    put("data.ect", mixed);
    EXPECT_EQ(runEngine(), 0);
    EXPECT_EQ(read("message.ect"), modelDecode(mixed, digest));
}

} // namespace

namespace {

// Decoding mixes numbers taken from memory a block at a time with numbers read
// one by one (new ones, exponent forms, long ones); every way they can fall
// across the engine's buffers must give what the model of the formats gives.
TEST_F(EngineProcess, DecodingAnyMixOfNumbersAgreesWithTheModel)
{
    const std::string key = "Quill&Ink-42";
    const auto digest = modelDigest(key);
    for (const unsigned mix : {1u, 2u, 3u, 4u, 5u, 6u}) {
        std::mt19937 random(mix);
        std::string numbers;
        while (numbers.size() < 2'500'000) {
            const auto pick = random() % 1000;
            if (pick < 850) { // one of a few dozen products, as encoded text is
                numbers += modelNumber("etaoin shrdlu\n"[random() % 14], digest);
            } else if (pick < 900) { // a number not seen before
                numbers += std::to_string(static_cast<int>(random() % 2000000) - 1000000);
            } else if (pick < 950) { // a form read the long way
                numbers += "1.23457e+006";
            } else {
                numbers += "000000000012345";
            }
            numbers += pick % 7 == 0 ? "\r\n" : " ";
        }
        // A NUL byte ends decoding wherever it falls: at the end of a token
        // that came many times before, inside it, alone.
        if (mix >= 4) {
            const std::string common = ' ' + modelNumber('e', digest) + ' ';
            const std::size_t end = numbers.find(common, random() % numbers.size() / 2) + common.size() - 1;
            numbers.insert(mix == 4 ? end
                    : mix == 5      ? end - 1
                                    : end + 1,
                mix == 6 ? std::string("\0 ", 2) : std::string(1, '\0'));
        }
        put("key.ect", " 1 \r\n" + key + "\r\n");
        put("data.ect", numbers);
        EXPECT_EQ(runEngine(), 0);
        ASSERT_EQ(read("message.ect"), modelDecode(numbers, digest)) << "mix " << mix;
    }
}

} // namespace
