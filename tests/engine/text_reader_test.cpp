/*
 * Runs TextModeReader over a table of raw byte strings and compares its joined pieces with the
 * expected text. Each row gets a fresh reader per piece size, so the result may not depend on
 * where the pieces are cut. A last reader keeps its carriage returns, and there only the cut at
 * byte 26 applies.
 */
#include "quillmark/engine/text_reader.h"

#include <gtest/gtest.h>

#include <string>

using quillmark::TextModeReader;

namespace {

struct ReadCase {
    const char* name;
    std::string raw;
    std::string text;
};

void PrintTo(const ReadCase& row, std::ostream* out)
{
    *out << row.name;
}

class TextReaderTest : public ::testing::TestWithParam<ReadCase> {};

// An empty piece counts as the end, so text coming after one would be missing from the result.
std::string readAll(TextModeReader& reader)
{
    std::string text;
    for (auto piece = reader.next(); !piece.empty(); piece = reader.next())
        text.append(piece.data(), piece.size());
    return text;
}

// Every piece size, so that a CR falls on each boundary somewhere.
TEST_P(TextReaderTest, TranslatesAtEveryPieceSize)
{
    // For an empty raw the bound is 1, so the loop is skipped and only the keeping reader checks
    // that row.
    for (std::size_t piece = 2; piece <= GetParam().raw.size() + 1; ++piece) {
        TextModeReader reader(GetParam().raw, piece);
        EXPECT_EQ(readAll(reader), GetParam().text) << "pieces of " << piece;
    }
    // Keeping CR LF pairs leaves everything else as it was.
    TextModeReader keeping(GetParam().raw, 4);
    keeping.keepCarriageReturns();
    EXPECT_EQ(readAll(keeping), GetParam().raw.substr(0, GetParam().raw.find('\x1a')));
}

// The NUL row passes its length, 3, because a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(TextMode, TextReaderTest,
    ::testing::Values(ReadCase{"CrLfIsOneLineFeed", "a\r\nb\r\n", "a\nb\n"}, ReadCase{"LoneCrStays", "a\rb", "a\rb"},
        ReadCase{"CrAtTheEndStays", "ab\r", "ab\r"}, ReadCase{"CrBeforeCrLf", "a\r\r\nb", "a\r\nb"},
        ReadCase{"ManyCrLf", "\r\n\r\n\r\n\r\n\r\n", "\n\n\n\n\n"}, ReadCase{"LfAloneStays", "a\nb", "a\nb"},
        ReadCase{"Byte26EndsTheFile", "ab\x1a\r\ncd", "ab"},
        ReadCase{"Byte26First",
            "\x1a"
            "abc",
            ""},
        ReadCase{"CrBeforeByte26Stays", "ab\r\x1a\n", "ab\r"},
        ReadCase{"NulIsACharacter", std::string("a\0b", 3), std::string("a\0b", 3)},
        ReadCase{"HighBytes", "\xE9\xFF\x80", "\xE9\xFF\x80"}, ReadCase{"Empty", "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
