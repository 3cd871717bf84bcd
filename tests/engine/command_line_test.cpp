// The engine's command line as a library: how its arguments are read, and a
// run's key sources, results and failures, through a console the test sets.

#include "quillmark/engine/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "quillmark/engine/command_run.h"
#include "quillmark/engine/manual.h"
#include "quillmark/transfer_files.h"
#include "run_model.h"
#include "test_console.h"

using quillmark::CommandLine;
using quillmark::testing::EngineFolder;
using quillmark::testing::TestConsole;

namespace {

using Action = CommandLine::Action;

// Each string becomes one path, the type the parser takes its arguments in, so the rows can be
// written as plain strings.
std::vector<std::filesystem::path> pathsOf(const std::vector<std::string>& arguments)
{
    return {arguments.begin(), arguments.end()};
}

// A command line that must parse, without the program's name, and what it must yield. An unset
// optional means that the argument was absent or was a dash for a standard stream.
struct ParseRow {
    const char* name;
    std::vector<std::string> arguments;
    Action action;
    std::optional<std::string> keyFile;
    std::optional<std::string> input;
    std::optional<std::string> output;
};

void PrintTo(const ParseRow& row, std::ostream* out)
{
    *out << row.name;
}

class ParseCommandLine : public ::testing::TestWithParam<ParseRow> {};

// Only the parser is called, and none of the named files is created first, so names such as `in`
// and `k` need not exist.
TEST_P(ParseCommandLine, Reads)
{
    const ParseRow& row = GetParam();
    const auto parsed = quillmark::parseCommandLine(pathsOf(row.arguments));
    // An ASSERT, since the std::get below would throw on the wrong alternative. The std::get in
    // the message runs only once the check has failed.
    ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed)) << std::get<quillmark::UsageError>(parsed).problem;
    const CommandLine& command = std::get<CommandLine>(parsed);
    EXPECT_EQ(command.action, row.action);
    // Keeps an absent path distinct from an empty one while turning the rest into text to compare
    // with the row.
    const auto asText = [](const std::optional<std::filesystem::path>& path) {
        return path ? std::optional<std::string>(path->string()) : std::nullopt;
    };
    EXPECT_EQ(asText(command.keyFile), row.keyFile);
    EXPECT_EQ(asText(command.input), row.input);
    EXPECT_EQ(asText(command.output), row.output);
}

// Shared by the parse rows, where it means no such argument, and the key rows, where it means no
// such source.
const std::optional<std::string> kNone;

// Several rows pin down pairs that must mean the same: `--key-file k` and `--key-file=k` both give
// k, and a dash reads like an absent file. The argument after --key-file is taken as its name even
// if it looks like an option, so `--key-file -k` gives the file -k. After `--`, even `--key` is a
// file. Help keeps what was read before it: `decode in --help` still has the input `in`.
INSTANTIATE_TEST_SUITE_P(Arguments, ParseCommandLine,
    ::testing::Values(ParseRow{"NoneIsTheTransferFiles", {}, Action::TransferFiles, kNone, kNone, kNone},
        ParseRow{"EncodeAlone", {"encode"}, Action::Encode, kNone, kNone, kNone},
        ParseRow{"DecodeWithBothFiles", {"decode", "in", "out"}, Action::Decode, kNone, "in", "out"},
        ParseRow{"DashesAreTheStandardStreams", {"encode", "-", "-"}, Action::Encode, kNone, kNone, kNone},
        ParseRow{"DashInputNamedOutput", {"encode", "-", "out"}, Action::Encode, kNone, kNone, "out"},
        ParseRow{"KeyFileSeparate", {"encode", "--key-file", "k", "in"}, Action::Encode, "k", "in", kNone},
        ParseRow{"KeyFileJoined", {"decode", "--key-file=k"}, Action::Decode, "k", kNone, kNone},
        ParseRow{"KeyFileAfterTheFiles", {"encode", "in", "out", "--key-file", "k"}, Action::Encode, "k", "in", "out"},
        ParseRow{"KeyFileNamedLikeAnOption", {"encode", "--key-file", "-k"}, Action::Encode, "-k", kNone, kNone},
        ParseRow{"DoubleDashEndsTheOptions", {"encode", "--", "-x", "--key"}, Action::Encode, kNone, "-x", "--key"},
        ParseRow{"Help", {"--help"}, Action::Help, kNone, kNone, kNone},
        ParseRow{"ShortHelp", {"-h"}, Action::Help, kNone, kNone, kNone},
        ParseRow{"HelpAfterACommand", {"decode", "in", "--help"}, Action::Help, kNone, "in", kNone},
        ParseRow{"Version", {"--version"}, Action::Version, kNone, kNone, kNone}),
    [](const auto& row) { return std::string(row.param.name); });

struct UsageRow {
    const char* name;
    std::vector<std::string> arguments;
    std::string says; // the problem holds this
    std::string neverSays; // and never this: a key given on the command line
};

void PrintTo(const UsageRow& row, std::ostream* out)
{
    *out << row.name;
}

class UsageErrors : public ::testing::TestWithParam<UsageRow> {};

// A key typed as an argument by mistake must not come back in the message, since error output is
// often shown or logged.
TEST_P(UsageErrors, AreRefusedWithoutRepeatingAKey)
{
    const UsageRow& row = GetParam();
    const auto parsed = quillmark::parseCommandLine(pathsOf(row.arguments));
    ASSERT_TRUE(std::holds_alternative<quillmark::UsageError>(parsed));
    const std::string& problem = std::get<quillmark::UsageError>(parsed).problem;
    EXPECT_NE(problem.find(row.says), std::string::npos) << problem;
    // Searching for an empty string finds it at position 0, so without this test the rows that
    // have nothing to hide would fail.
    if (!row.neverSays.empty()) {
        EXPECT_EQ(problem.find(row.neverSays), std::string::npos) << problem;
    }
}

// The word hunter2 sits wherever a key could land by mistake: as an option's value, separate or
// joined, directly after -k, or as a third file. An unknown option is quoted only up to its equals
// sign, so `--colour=hunter2` is reported as '--colour'. An empty name, as in `--key-file=`,
// counts as no name, and a key option is refused even after --help.
INSTANTIATE_TEST_SUITE_P(Arguments, UsageErrors,
    ::testing::Values(UsageRow{"UnknownCommand", {"encrypt"}, "no command 'encrypt'", ""},
        UsageRow{"KeyOption", {"encode", "--key", "hunter2"}, "(--key)", "hunter2"},
        UsageRow{"KeyOptionWithValue", {"encode", "--key=hunter2"}, "(--key)", "hunter2"},
        UsageRow{"KeyOptionFirst", {"--key=hunter2", "encode"}, "(--key)", "hunter2"},
        UsageRow{"ShortKeyOption", {"decode", "-khunter2"}, "(-k)", "hunter2"},
        UsageRow{"PasswordOption", {"encode", "--password=hunter2"}, "(--password)", "hunter2"},
        UsageRow{"PassphraseOption", {"encode", "--passphrase", "hunter2"}, "(--passphrase)", "hunter2"},
        UsageRow{"KeyRefusedEvenWithHelp", {"--help", "--key=hunter2"}, "(--key)", "hunter2"},
        UsageRow{"KeyRefusalSaysWhereAKeyGoes", {"encode", "--key=hunter2"}, "QUILLMARK_KEY", "hunter2"},
        UsageRow{"ThirdFile", {"encode", "in", "out", "hunter2"}, "more than two files", "hunter2"},
        UsageRow{"UnknownOption", {"encode", "--verbose"}, "no option '--verbose'", ""},
        UsageRow{"UnknownOptionValueNotRepeated", {"encode", "--colour=hunter2"}, "no option '--colour'", "hunter2"},
        UsageRow{"KeyFileWithoutName", {"encode", "--key-file"}, "--key-file needs", ""},
        UsageRow{"KeyFileEmptyName", {"encode", "--key-file="}, "--key-file needs", ""},
        UsageRow{"KeyFileTwice", {"encode", "--key-file", "a", "--key-file=b"}, "twice", ""},
        UsageRow{"HelpWithAFile", {"--help", "in"}, "take no other", ""},
        UsageRow{"VersionWithAKeyFile", {"--version", "--key-file", "k"}, "take no other", ""}),
    [](const auto& row) { return std::string(row.param.name); });

// Runs of the command line through a test's console, in a folder of the test's.
class CommandRunTest : public EngineFolder {
protected:
    void SetUp() override
    {
        EngineFolder::SetUp();
        // The CR LF matters: a run that translated line ends would give another result than
        // encoding these four bytes.
        put("data", "AB\r\n");
    }
    std::filesystem::path file(const std::string& name) const { return m_folder / name; }
    // Returns the exit status; what the run printed, asked and opened is read from the console
    // afterwards.
    int run(TestConsole& console, const std::vector<std::filesystem::path>& arguments)
    {
        return quillmark::runCommandLine(arguments, console);
    }
    // What the engine writes encoding this file's bytes, by the model of the formats.
    static std::string encoded(const std::string& data, const std::string& key)
    {
        return quillmark::testing::modelEncode(data, quillmark::testing::modelDigest(key));
    }
};

// Where a key may come from and what the run must then do. Unset and empty differ: an unset
// variable passes the search on to the terminal, an empty one ends it with status 4.
struct KeySourceRow {
    const char* name;
    std::optional<std::string> keyFile; // its bytes; nothing: no --key-file
    std::optional<std::string> variable;
    std::optional<std::string> terminal;
    int status;
    // Left empty in the rows that fail, where it is not looked at.
    std::string key; // the key the result is made with
    bool asked; // whether the terminal was asked
};

void PrintTo(const KeySourceRow& row, std::ostream* out)
{
    *out << row.name;
}

class KeySources : public CommandRunTest, public ::testing::WithParamInterface<KeySourceRow> {};

// Status, prompts and output are checked together, so a terminal asked needlessly fails the test
// even when the result is right.
TEST_P(KeySources, FirstOfFileVariableTerminal)
{
    const KeySourceRow& row = GetParam();
    TestConsole console(m_folder);
    std::vector<std::filesystem::path> arguments{"encode"};
    if (row.keyFile) {
        put("k", *row.keyFile);
        // The order of these steps builds `encode --key-file k data`, with both files given by
        // their paths in the test's folder.
        arguments.insert(arguments.end(), {"--key-file", file("k")});
    }
    if (row.variable)
        console.variables["QUILLMARK_KEY"] = *row.variable;
    // Passed on as an optional: nothing means there is no terminal to ask, an empty string that
    // nothing was typed at one.
    console.terminal = row.terminal;
    arguments.push_back(file("data"));
    EXPECT_EQ(run(console, arguments), row.status) << console.allErrors();
    // A key typed for encoding is asked again, unless nothing was typed.
    std::vector<std::string> prompts;
    if (row.asked)
        prompts.emplace_back("Key: ");
    // The dereference relies on the rows: one with `asked` true must also set `terminal`.
    if (row.asked && !row.terminal->empty())
        prompts.emplace_back("Key again: ");
    // The whole list is compared, so an extra prompt fails too. For FileFirst it must be empty
    // although a terminal is there.
    EXPECT_EQ(console.prompts, prompts);
    if (row.status == 0) {
        EXPECT_EQ(console.output(), encoded("AB\r\n", row.key));
    } else {
        // Without a key the run must fail before it opens its output.
        EXPECT_FALSE(console.outputOpened);
        ASSERT_FALSE(console.errors.empty());
        // Searching backwards from position 0 can match only at the start, so this checks the
        // line's prefix.
        EXPECT_EQ(console.errors.back().rfind("Quillmark: ", 0), 0u) << console.allErrors();
        EXPECT_EQ(console.allErrors().find("#error"), std::string::npos) << console.allErrors();
    }
}

// The key is the first line of its source: `file\r\nsecond line\r\n` gives `file`, while the lone
// CR in `fi\rle` stays in the key. Byte 26 ends the text, so only `fi` is left of that row's file.
// The first source present decides, even when it is empty: FileEmptyFirstLine ends with status 4
// although a variable is set. No source at all is status 2.
INSTANTIATE_TEST_SUITE_P(Keys, KeySources,
    ::testing::Values(KeySourceRow{"FileFirst", "file\n", "variable", "terminal", 0, "file", false},
        KeySourceRow{"FileCrLfLine", "file\r\nsecond line\r\n", kNone, kNone, 0, "file", false},
        KeySourceRow{"FileWithoutLineEnd", "file", kNone, kNone, 0, "file", false},
        KeySourceRow{"FileLoneCrStays", "fi\rle\n", kNone, kNone, 0, "fi\rle", false},
        KeySourceRow{"FileCutAtByte26", "fi\x1ale\n", kNone, kNone, 0, "fi", false},
        KeySourceRow{"FileEmptyFirstLine", "\nfile\n", "variable", kNone, 4, "", false},
        KeySourceRow{"FileEmpty", "", kNone, kNone, 4, "", false},
        KeySourceRow{"VariableBeforeTerminal", kNone, "variable", "terminal", 0, "variable", false},
        KeySourceRow{"VariableFirstLine", kNone, "vari\nable", kNone, 0, "vari", false},
        KeySourceRow{"VariableSetButEmpty", kNone, "", "terminal", 4, "", false},
        KeySourceRow{"TerminalLast", kNone, kNone, "terminal", 0, "terminal", true},
        KeySourceRow{"TerminalNothingTyped", kNone, kNone, "", 4, "", true},
        KeySourceRow{"NoSourceAtAll", kNone, kNone, kNone, 2, "", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CommandRunTest, UnreadableKeyFileIsCode2)
{
    TestConsole console(m_folder);
    console.variables["QUILLMARK_KEY"] = "variable"; // a named key file is not passed over
    // Falling back to the variable would encode with a key the user did not choose, and return 0.
    EXPECT_EQ(run(console, {"encode", "--key-file", file("missing"), file("data")}), 2);
    EXPECT_NE(console.allErrors().find("cannot read the key file"), std::string::npos) << console.allErrors();
}

// One line that names the file and the system's reason, in the command
// line's words: the window's Error Help speaks of its own files and boxes.
TEST_F(CommandRunTest, AFailureIsOneLineOfItsOwn)
{
    TestConsole console(m_folder);
    // With a key at hand, the missing input is what stops the run.
    console.variables["QUILLMARK_KEY"] = "k";
    EXPECT_EQ(run(console, {"encode", file("missing")}), 1);
    // Exactly one entry is wanted, and the ASSERT also makes the index below valid.
    ASSERT_EQ(console.errors.size(), 1u) << console.allErrors();
    EXPECT_EQ(
        console.errors[0], "Quillmark: cannot read '" + file("missing").string() + "': No such file or directory");
}

TEST_F(CommandRunTest, StandardOutputOnTheInputFileIsRefused)
{
    TestConsole console(m_folder);
    console.variables["QUILLMARK_KEY"] = "k";
    console.input = "AB";
    // No file is named, so both ends are the console's streams, reported here as one file, as when
    // a shell redirects both to it.
    console.outputIsInput = true;
    EXPECT_EQ(run(console, {"encode"}), 5);
    // Still the input's bytes: the refusal must come before anything is written over them.
    EXPECT_EQ(console.output(), "AB");
}

TEST_F(CommandRunTest, NamedOutputOnTheInputFileIsRefused)
{
    TestConsole console(m_folder);
    console.variables["QUILLMARK_KEY"] = "k";
    EXPECT_EQ(run(console, {"encode", file("data"), file("data")}), 5);
    // An output emptied before it was compared with the input would leave nothing here.
    EXPECT_EQ(read("data"), "AB\r\n");
    EXPECT_NE(console.allErrors().find("is the file being read"), std::string::npos) << console.allErrors();
}

TEST_F(CommandRunTest, HelpAndVersionGoToStandardOutput)
{
    TestConsole help(m_folder);
    EXPECT_EQ(run(help, {"--help"}), 0);
    // Only the beginning is fixed, so the text after the synopsis can change without touching this
    // test.
    EXPECT_EQ(help.output().rfind("Usage:\n" + std::string(quillmark::synopsisText()), 0), 0u) << help.output();
    EXPECT_TRUE(help.errors.empty());
    TestConsole version(m_folder);
    EXPECT_EQ(run(version, {"--version"}), 0);
    EXPECT_EQ(version.output().rfind("Quillmark ", 0), 0u);
}

TEST_F(CommandRunTest, UsageErrorRepeatsTheSynopsis)
{
    TestConsole console(m_folder);
    EXPECT_EQ(run(console, {"encode", "--nonsense"}), quillmark::kUsageExitStatus);
    EXPECT_FALSE(console.outputOpened);
    // The synopsis belongs with the errors, so a program reading the output gets no usage text as
    // data.
    EXPECT_NE(console.allErrors().find(quillmark::synopsisText()), std::string::npos) << console.allErrors();
}

// The sections --help prints are those of the text beside the sources, line for line.
TEST(Manual, SectionsAreThoseOfItsSource)
{
    // Read as bytes and then stripped of each CR, so a copy with CR LF line ends still matches. A
    // file that does not open leaves the text empty, and both checks fail.
    std::ifstream in(QUILLMARK_MANUAL_SOURCE, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    std::erase(text, '\r');
    // The heading and the line ends are part of the search, so the section must start right under
    // its heading and stop at the end of a line.
    EXPECT_NE(text.find("\nSYNOPSIS\n" + std::string(quillmark::synopsisText()) + "\n"), std::string::npos);
    EXPECT_NE(text.find("\nOPTIONS\n" + std::string(quillmark::optionsText()) + "\n"), std::string::npos);
}

} // namespace
