// How the command line words what it is given: file names quoted for a
// message, and (POSIX) typed keys turned into the window's code page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillmark/engine/quoted_name.h"
#ifndef _WIN32
#include "quillmark/engine/key_characters.h"
#endif

namespace {

// Compares two text conversions with fixed tables of expected results: a file name quoted for a
// shell, and a typed key turned into Windows-1252 bytes. Each table row becomes a test of its own,
// which makes one call and checks what it returns, so the tests share no state and can run in any
// order. The key tests are built only where _WIN32 is not defined.
struct QuotedRow {
    const char* name;
    std::string given;
    std::string shown;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the row type's namespace;
// a failure then names the row.
void PrintTo(const QuotedRow& row, std::ostream* out)
{
    *out << row.name;
}

class QuotedNames : public ::testing::TestWithParam<QuotedRow> {};

// Each shown form, pasted into a shell, is the name again; none holds a byte
// that acts on a terminal.
TEST_P(QuotedNames, AsAShellReadsThemBack)
{
    EXPECT_EQ(quillmark::shellQuoted(GetParam().given), GetParam().shown);
}

// Bytes that need an escape go into a $'...' run beside the plain quoted runs, and the shell joins
// them: a, line end, b gives 'a', $'\n' and 'b'. Some literals are split in two because a hex
// escape would otherwise take the following b or e as another digit.
INSTANTIATE_TEST_SUITE_P(Names, QuotedNames,
    ::testing::Values(QuotedRow{"Plain", "data.txt", "'data.txt'"}, QuotedRow{"Empty", "", "''"},
        QuotedRow{"Blanks", "my notes.txt", "'my notes.txt'"}, QuotedRow{"SingleQuote", "it's", "'it'\\''s'"},
        QuotedRow{"OnlyAQuote", "'", "\\'"}, QuotedRow{"LineEnd", "a\nb", "'a'$'\\n''b'"},
        QuotedRow{"TabAndReturn", "\t\r", "$'\\t\\r'"}, QuotedRow{"EscapeSequence", "\x1b[2Jx", "$'\\033''[2Jx'"},
        QuotedRow{"Delete", "a\x7f", "'a'$'\\177'"},
        QuotedRow{"Utf8Letters",
            "donn\xC3\xA9"
            "es \xE2\x82\xAC",
            "'donn\xC3\xA9"
            "es \xE2\x82\xAC'"},
        QuotedRow{"NotUtf8", "\xE9t\xE9", "$'\\351''t'$'\\351'"},
        QuotedRow{"C1Control",
            "a\xC2\x9B"
            "b",
            "'a'$'\\302\\233''b'"},
        QuotedRow{"Overlong", "\xC0\xAF", "$'\\300\\257'"},
        QuotedRow{"Surrogate", "\xED\xA0\x80", "$'\\355\\240\\200'"}),
    [](const auto& row) { return std::string(row.param.name); });

#ifndef _WIN32

struct CharactersRow {
    const char* name;
    // The character set that the typed bytes are in, by name.
    const char* codeset;
    std::string typed;
    std::string bytes; // Windows-1252
    // Positions of the characters that became a question mark, counted from 1 in characters, not
    // bytes: two Cyrillic letters of two bytes each give 1 and 2.
    std::vector<std::size_t> replaced;
};

void PrintTo(const CharactersRow& row, std::ostream* out)
{
    *out << row.name;
}

class KeyCharacters : public ::testing::TestWithParam<CharactersRow> {};

TEST_P(KeyCharacters, AreTheWindowsCodePageBytes)
{
    const CharactersRow& row = GetParam();
    const quillmark::KeyText key = quillmark::keyInWindowCodePage(row.typed, row.codeset);
    EXPECT_EQ(key.bytes, row.bytes);
    EXPECT_EQ(key.replaced, row.replaced);
}

// A letter followed by its combining mark gives one byte, as e and U+0301 give E9, while a mark
// that has no such byte with its letter is replaced alone and the letter stays.
INSTANTIATE_TEST_SUITE_P(Keys, KeyCharacters,
    ::testing::Values(CharactersRow{"Ascii", "UTF-8", "Quill&Ink-42", "Quill&Ink-42", {}},
        CharactersRow{"Utf8", "UTF-8", "cl\xC3\xA9\xE2\x82\xAC", "cl\xE9\x80", {}},
        CharactersRow{"Utf8Decomposed", "UTF-8", "cle\xCC\x81 A\xCC\x8A", "cl\xE9 \xC5", {}},
        CharactersRow{"MarkWithoutItsLetter", "UTF-8", "x\xCC\x81", "x?", {2}},
        CharactersRow{"Latin9", "ISO-8859-15", "cl\xE9\xA4", "cl\xE9\x80", {}},
        CharactersRow{"CLocaleTakenAsUtf8", "ANSI_X3.4-1968", "\xC3\xA9", "\xE9", {}},
        CharactersRow{"OutsideTheCodePage", "UTF-8",
            "\xD0\x9F\xD0\xB0"
            "b",
            "??b", {1, 2}},
        CharactersRow{"BeyondTheBasicPlane", "UTF-8", "a\xF0\x9F\x98\x80", "a?", {2}},
        CharactersRow{"NotUtf8", "UTF-8",
            "a\xFF"
            "b",
            "a?b", {2}},
        CharactersRow{"CutSequence", "UTF-8", "a\xC3", "a?", {2}},
        CharactersRow{"UndefinedByteIsItsControl", "UTF-8", "\xC2\x81", "\x81", {}},
        CharactersRow{"TypographicQuotes", "UTF-8", "\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94", {}}),
    [](const auto& row) { return std::string(row.param.name); });

#endif

} // namespace
