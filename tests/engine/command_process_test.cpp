// Runs the built Quillmark's command line as a black box: against the engine
// run over its transfer files on the same inputs, byte for byte; and its key
// sources, exit statuses, files and messages (command_process.h).

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "command_process.h"
#include "engine_fixture.h"
#include "engine_program.h"
#include "platform_files.h"
#include "quillmark/engine/manual.h"
#include "quillmark/transfer_files.h"
#include "quillmark/user_files.h"
#include "run_model.h"

using quillmark::EngineMode;
using quillmark::testing::BehaviourRow;
using quillmark::testing::command;
using quillmark::testing::CommandBehaviour;
using quillmark::testing::CommandFiles;
using quillmark::testing::CommandFolders;
using quillmark::testing::CommandRun;
using quillmark::testing::CommandSetup;

namespace {

// ---- The same bytes as the engine over its files ----

struct SameBytesRow {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    // Chooses both the mode written to key.ect and the command word, so the two runs cannot differ
    // in it.
    EngineMode mode;
    std::string key; // as the window writes it to key.ect
    std::string data; // data.ect's bytes, the command line's INPUT
};

// GoogleTest finds this by the row's namespace. Without it a failure would print the row's raw
// bytes, which run to megabytes for the large ones.
void PrintTo(const SameBytesRow& row, std::ostream* out)
{
    *out << row.name;
}

// How the command line is given the key and its text.
enum class Giving {
    // The key file has a second line here, which must not become part of the key.
    KeyFileLfThroughStandardStreams,
    KeyFileCrLfBetweenNamedFiles,
    // The key ends with the file, and the dashes come before the option.
    KeyFileWithoutLineEndAndDashes,
    VariableThroughStandardStreams,
};

// The second half of each test's name. The switch has no default, so that a compiler can point out
// an enumerator added without a name.
std::string nameOf(Giving giving)
{
    switch (giving) {
    case Giving::KeyFileLfThroughStandardStreams:
        return "KeyFileLfThroughStandardStreams";
    case Giving::KeyFileCrLfBetweenNamedFiles:
        return "KeyFileCrLfBetweenNamedFiles";
    case Giving::KeyFileWithoutLineEndAndDashes:
        return "KeyFileWithoutLineEndAndDashes";
    case Giving::VariableThroughStandardStreams:
        return "VariableThroughStandardStreams";
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

// Each row is run in each way of giving the key and text: 17 rows by 4 ways make 68 tests.
class CommandAgainstFiles : public CommandFolders,
                            public ::testing::WithParamInterface<std::tuple<SameBytesRow, Giving>> {};

// The expected status and bytes come from the engine's run over its files, not from constants.
// This proves agreement only; a mistake common to both ways would pass here, and the fixed numbers
// in `kBehaviourRows` are there to catch it.
TEST_P(CommandAgainstFiles, SameBytesAndSameCode)
{
    const auto& [row, giving] = GetParam();
    // The engine through its files, as the window runs it.
    write(engine() / "key.ect", quillmark::keyFileContents(row.mode, row.key));
    write(engine() / "data.ect", row.data);
    // Must follow the writing of key.ect and data.ect and precede the reading of message.ect,
    // which is this run's result.
    const int fileStatus = quillmark::testing::runEngineIn(engine()).exitStatus;
    const std::string message = contents(engine() / "message.ect");

    CommandSetup setup;
    setup.arguments = {row.mode == EngineMode::Decode ? "decode" : "encode"};
    write(files() / "data", row.data);
    const std::filesystem::path keyFile = files() / "key";
    switch (giving) {
    case Giving::KeyFileLfThroughStandardStreams:
        // Only the first line is the key; were the second taken in too, the digest and so the
        // numbers would change.
        write(keyFile, row.key + "\nnot the key\n");
        setup.arguments.insert(setup.arguments.end(), {"--key-file", keyFile});
        setup.standardInput = files() / "data";
        break;
    case Giving::KeyFileCrLfBetweenNamedFiles:
        write(keyFile, row.key + "\r\n");
        // The one way that joins the option to its value with an equals sign and names both files,
        // so the result is read from `result` rather than standard output.
        setup.arguments.insert(
            setup.arguments.end(), {"--key-file=" + keyFile.string(), files() / "data", files() / "result"});
        break;
    case Giving::KeyFileWithoutLineEndAndDashes:
        write(keyFile, row.key);
        // Nothing ends the key but the end of the file; for the row `EmptyKey` the file is empty.
        setup.arguments.insert(setup.arguments.end(), {"-", "-", "--key-file", keyFile});
        setup.standardInput = files() / "data";
        break;
    case Giving::VariableThroughStandardStreams:
        // For the row `EmptyKey` this sets the variable to an empty string, which is not the same
        // as leaving it unset.
        setup.keyVariable = row.key;
        setup.standardInput = files() / "data";
        break;
    }
    const CommandRun run = runCommand(setup);
    // A result file that was never made reads as empty, which suits the check of a failed run
    // below; whether it exists is checked on its own at the end.
    const std::string result
        = giving == Giving::KeyFileCrLfBetweenNamedFiles ? contents(files() / "result") : run.output;

    // Stops the test here, because the checks below choose their branch by `fileStatus` and would
    // mislead if the command line had ended otherwise.
    ASSERT_EQ(run.exitStatus, fileStatus) << run.errors;
    if (fileStatus == 0) {
        // Compared whole, reported by size: some results run to megabytes.
        EXPECT_TRUE(result == message) << result.size() << " bytes from the command line, " << message.size()
                                       << " in message.ect";
    } else {
        // The engine reports a failure inside message.ect: status 3, for example, stands there as
        // "#error3" and CR LF. The command line must put its own message on standard error
        // instead, without that form.
        EXPECT_EQ(message, "#error" + std::to_string(fileStatus) + "\r\n");
        EXPECT_EQ(result, "");
        // `rfind` from position 0 asks whether the text begins with the program's name.
        EXPECT_EQ(run.errors.rfind("Quillmark: ", 0), 0u) << run.errors;
        EXPECT_EQ(run.errors.find("#error"), std::string::npos) << run.errors;
    }
    if (giving == Giving::KeyFileCrLfBetweenNamedFiles) {
        // Exists exactly when the run succeeded: a failure must not leave even an empty OUTPUT.
        EXPECT_EQ(std::filesystem::exists(files() / "result"), fileStatus == 0) << "OUTPUT made for a failed run";
    }
}

// Leaves out byte 0, and byte 26, which would end the text at that point and hide the bytes after
// it. LF follows a tab and CR comes before byte 14, so both stand alone here; the tail adds the CR
// LF pairs.
std::string everyByte()
{
    std::string text;
    for (int c = 1; c < 256; ++c)
        if (c != 26)
            text += static_cast<char>(c);
    return text + "\r\nsecond line\r\n";
}

// Some megabytes of text, so that CR LF pairs and byte 26 fall across the
// engine's read buffers.
std::string largeText()
{
    // The seed is fixed and the generator's sequence is set by the standard, so each call gives
    // the same text; `LargeText` and `LargeNumbers` both rely on that. The remainder is used
    // because the library's distributions may differ between platforms.
    std::mt19937 random(11);
    std::string text;
    // The 8 in the loop below must match the number of words here. They mix CR LF, lone CR, lone
    // LF and bytes above 127.
    const std::string words[] = {"the ", "quick ", "brown\r\n", "fox\r", "\xE9t\xE9 ", "\n", "jumps ", "\t"};
    while (text.size() < 2'500'000)
        text += words[random() % 8];
    // Puts a CR at offset 1,048,575, the last byte of the first mebibyte, and its LF at the first
    // byte of the second. Two bytes replace two, so the length stays the same.
    text.replace((std::size_t{1} << 20) - 1, 2, "\r\n");
    return text + "\x1a trailing bytes never read";
}

// Makes the input of the decoding rows; what they should decode to still comes from the engine's
// run over its files.
std::string numbersOf(const std::string& text, const std::string& key)
{
    return quillmark::testing::modelEncode(text, quillmark::testing::modelDigest(key));
}

// The rows give inputs only. Literals are split after \x1a where a hex digit follows, which would
// otherwise join the escape. `NulEndsDecoding` goes through `bytes`, since a string made straight
// from the literal would stop at its NUL. In `MostNegativeByMinusOne` the quotient, 2147483648, is
// one more than a 32-bit int can hold.
const SameBytesRow kSameBytesRows[] = {
    {"EncodeLines", EngineMode::Encode, "A", "AB\r\n"},
    {"DecodeNumbers", EngineMode::Decode, "A", "8385 8514 1290 1290"},
    {"EncodeEveryByte", EngineMode::Encode, "k", everyByte()},
    {"DecodeEveryByte", EngineMode::Decode, "k", numbersOf(everyByte(), "k")},
    {"LoneCrAndByte26", EngineMode::Encode, "key",
        "a\rb\r\nc\x1a"
        "d"},
    {"LongKeyExponentForm", EngineMode::Encode, std::string(10000, 'z'), "Az\xff\r\n"},
    {"NumberGrammar", EngineMode::Decode, "\xC4", "12.9 -13 .5e2 5. 1.2.3 1e+006 +8 12abc 9"},
    {"HugeAndTinyNumbers", EngineMode::Decode, "A", "1e+020 1e-310 8385 1e400 8385"},
    {"ZeroDigest", EngineMode::Decode, "\xC0", "8385 0"},
    {"MostNegativeByMinusOne", EngineMode::Decode, "\xBF", "-2147483648 -65"},
    {"NulEndsDecoding", EngineMode::Decode, "A", quillmark::testing::bytes("8385 8385\0 8514")},
    {"LargeText", EngineMode::Encode, "Quill&Ink-42", largeText()},
    {"LargeNumbers", EngineMode::Decode, "Quill&Ink-42", numbersOf(largeText(), "Quill&Ink-42")},
    {"EmptyData", EngineMode::Encode, "A", ""},
    {"DataBeginningWith26", EngineMode::Encode, "A",
        "\x1a"
        "AB"},
    {"NoNumbers", EngineMode::Decode, "A", "word 8385"},
    {"EmptyKey", EngineMode::Encode, "", "AB"},
};

// Joins the two names with an underscore, as in EncodeLines_VariableThroughStandardStreams.
INSTANTIATE_TEST_SUITE_P(Rows, CommandAgainstFiles,
    ::testing::Combine(::testing::ValuesIn(kSameBytesRows),
        ::testing::Values(Giving::KeyFileLfThroughStandardStreams, Giving::KeyFileCrLfBetweenNamedFiles,
            Giving::KeyFileWithoutLineEndAndDashes, Giving::VariableThroughStandardStreams)),
    [](const auto& test) { return std::string(std::get<0>(test.param).name) + "_" + nameOf(std::get<1>(test.param)); });

// ---- Key sources, statuses, files and messages ----

TEST_P(CommandBehaviour, Runs)
{
    const BehaviourRow& row = GetParam();
    const CommandFiles folder{files(), work()};
    // `prepare` writes its files before `runCommand` lists the working folder, so a file that a
    // row puts there with `work` counts as present from the start and not as one the command line
    // made.
    const CommandRun run = runCommand(row.prepare(folder));
    EXPECT_EQ(run.exitStatus, row.status) << run.errors;
    EXPECT_EQ(run.output, row.output);
    // "FILES/" in what a row expects stands for the files folder, as messages name it.
    std::string says = row.says;
    // Naming a file "x" in the folder and dropping the x leaves the folder as messages show it,
    // with its separator at the end. Only the first "FILES/" is replaced, and the 6 is its length.
    if (const std::size_t at = says.find("FILES/"); at != std::string::npos) {
        std::string named = quillmark::displayName(files() / "x");
        named.pop_back();
        says.replace(at, 6, named);
    }
    // An empty `says` is found in any text, so it checks nothing; a row that wants no warning must
    // say so in `neverSays`.
    EXPECT_NE(run.errors.find(says), std::string::npos) << run.errors;
    // The guard is needed because an empty string would be found in any text and fail the row.
    if (!row.neverSays.empty()) {
        EXPECT_EQ(run.errors.find(row.neverSays), std::string::npos) << run.errors;
    }
    // Runs even when a check above failed, so a wrong message does not hide a damaged file.
    if (row.after != nullptr)
        row.after(folder);
}

// "AB" CR LF with the key "A" (digest 129).
const std::string kData = "AB\r\n";
// CR LF gives the single number 10 x 129 = 1290. This is 15 bytes with the space at the end.
const std::string kEncoded = "8385 8514 1290 ";

// Gives the key through the variable, for rows that are about something else. Where a row also
// names a key file, it shows which of the two sources is used.
CommandSetup withKey(std::vector<std::filesystem::path> arguments, std::optional<std::filesystem::path> input = {})
{
    return command(std::move(arguments), std::move(input), "A");
}

std::string repeated(const std::string& text, std::size_t times)
{
    std::string all;
    for (std::size_t i = 0; i < times; ++i)
        all += text;
    return all;
}

// Opens in binary to keep CR LF as it is, and gives an empty string for a file that cannot be
// opened.
std::string fileAt(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// `prepare` runs inside the test, after the folders are made, while the expected strings are built
// when the program starts; that is why `kData`, `kEncoded` and the helpers are declared above.
const BehaviourRow kBehaviourRows[] = {
    {"HelpPrintsTheUsage", [](const CommandFiles&) { return command({"--help"}); }, 0,
        "Usage:\n" + std::string(quillmark::synopsisText()) + "\nOptions:\n" + std::string(quillmark::optionsText())
            + "\nThe key: --key-file FILE, else the variable QUILLMARK_KEY, else the terminal.\nThe whole "
              "manual: man Quillmark; on Windows, Quillmark.txt beside the program.\n",
        ""},
    {"Version", [](const CommandFiles&) { return command({"--version"}); }, 0, "Quillmark " QUILLMARK_VERSION "\n", ""},
    {"KeyOptionRefused",
        [](const CommandFiles&) {
            // The refusal must not repeat the key on standard error, hence `neverSays`.
            return command({"encode", "--key=hunter2"});
        },
        64, "", "(--key)", "hunter2"},
    {"KeyOptionRefusedBeforeAnyKeyIsLookedFor",
        [](const CommandFiles& f) {
            // The value is an argument of its own here. The variable holds a usable key and the
            // input exists, so status 64 comes from the option alone.
            return withKey({"decode", "--key", "hunter2", f.put("in", kEncoded)});
        },
        64, "", "--key-file FILE", "hunter2"},
    {"UnknownCommand", [](const CommandFiles&) { return command({"encrypt"}); }, 64, "", "Usage:"},
    {"NoKeyAndNoTerminal",
        [](const CommandFiles& f) {
            return command({"encode", f.put("in", kData)});
        },
        2, "", "no terminal"},
    {"MissingKeyFile",
        [](const CommandFiles& f) {
            // The variable is set as well, so status 2 shows that a named key file that cannot be
            // read does not fall back to it.
            return withKey({"encode", "--key-file", f.path("missing"), f.put("in", kData)});
        },
        2, "", "cannot read the key file"},
    {"KeyFileIsAFolder",
        [](const CommandFiles& f) {
            std::filesystem::create_directory(f.path("folder"));
            return withKey({"encode", "--key-file", f.path("folder"), f.put("in", kData)});
        },
        2, "", "cannot read the key file"},
    {"EmptyKeyVariable",
        [](const CommandFiles& f) {
            // A variable that is set but empty is still the key's source: the status is 4 for an
            // empty key, not 2 for none found.
            return command({"encode", f.put("in", kData)}, std::nullopt, "");
        },
        4, "", "the key from the variable QUILLMARK_KEY is empty"},
    {"KeyFileReadableByOthersWarned",
        [](const CommandFiles& f) {
            const std::filesystem::path key = f.putOwnerOnly("key", "A\n");
            // Checked because the warning below depends on it: if the access were not widened, the
            // row would fail for the wrong reason.
            EXPECT_TRUE(quillmark::testing::shareWithEveryone(key));
            return command({"encode", "--key-file", key, f.put("in", kData)});
        },
        0, kEncoded, "warning: other users can read the key file"},
    {"OwnerOnlyKeyFileNotWarned",
        [](const CommandFiles& f) {
            return command({"encode", "--key-file", f.putOwnerOnly("key", "A\n"), f.put("in", kData)});
        },
        0, kEncoded, "", "warning"},
    {"MissingInput",
        [](const CommandFiles& f) {
            // The message gives the system's own reason; the general help for this result code
            // must not appear with it.
            return withKey({"encode", f.path("missing")});
        },
        1, "", ": No such file or directory",
        std::string(quillmark::resultCodeHelp(quillmark::ResultCode::DataFileMissing))},
    {"InputIsAFolder",
        [](const CommandFiles& f) {
            std::filesystem::create_directory(f.path("folder"));
            return withKey({"decode", f.path("folder")});
        },
        1, "", "cannot read"},
    {"NothingToDecode",
        [](const CommandFiles& f) {
            // OUTPUT is named but must not exist afterwards, since the run had nothing to put in
            // it.
            return withKey({"decode", f.put("in", "word"), f.path("out")});
        },
        3, "", "holds no number to decode", "",
        [](const CommandFiles& f) { EXPECT_FALSE(std::filesystem::exists(f.path("out"))); }},
    {"OutputInAMissingFolder",
        [](const CommandFiles& f) {
            return withKey({"encode", f.put("in", kData), f.path("missing") / "out"});
        },
        5, "", "cannot write"},
    {"OutputIsAFolder",
        [](const CommandFiles& f) {
            std::filesystem::create_directory(f.path("folder"));
            return withKey({"encode", f.put("in", kData), f.path("folder")});
        },
        5, "", "cannot write"},
    {"OutputIsTheInput",
        [](const CommandFiles& f) {
            return withKey({"encode", f.put("in", kData), f.path("in")});
        },
        5, "", "is the file being read", "", [](const CommandFiles& f) { EXPECT_EQ(fileAt(f.path("in")), kData); }},
    {"FailureLeavesOutputAsItWas",
        [](const CommandFiles& f) {
            // The empty key makes the run fail with OUTPUT already named; the older file must keep
            // its bytes.
            f.put("out", "kept");
            return command({"encode", f.put("in", kData), f.path("out")}, std::nullopt, "");
        },
        4, "", "is empty", "", [](const CommandFiles& f) { EXPECT_EQ(fileAt(f.path("out")), "kept"); }},
    {"OutputReplacesAnOlderFile",
        [](const CommandFiles& f) {
            // The older file is 100 bytes and the result 15, so a tail left from overwriting
            // without shortening would show.
            f.put("out", std::string(100, 'x'));
            return withKey({"encode", f.put("in", kData), f.path("out")});
        },
        0, "", "", "", [](const CommandFiles& f) { EXPECT_EQ(fileAt(f.path("out")), kEncoded); }},
    {"DashesNameTheStandardStreams",
        [](const CommandFiles& f) {
            return withKey({"encode", "-", "-"}, f.put("in", kData));
        },
        0, kEncoded, ""},
    {"InputNamedLikeAnOptionAfterDoubleDash",
        [](const CommandFiles& f) {
            // The name must begin with a dash as typed, so the file goes in the working folder,
            // where a relative name is looked up.
            f.work("-in", kData);
            return withKey({"encode", "--", "-in"});
        },
        0, kEncoded, ""},
    {"InputNamedLikeAnOptionWithoutDoubleDash",
        [](const CommandFiles& f) {
            // The file exists, so status 64 can only come from reading "-in" as an option.
            f.work("-in", kData);
            return withKey({"encode", "-in"});
        },
        64, "", "no option '-in'"},
    {"NonAsciiNames",
        [](const CommandFiles& f) {
            // The names are joined as paths here, because `put` and `path` take plain narrow
            // strings.
            const std::filesystem::path input = f.folder / std::filesystem::path(u8"donn\u00e9es \u65e5\u672c.txt");
            std::ofstream(input, std::ios::binary) << kData;
            return withKey({"encode", input, f.folder / std::filesystem::path(u8"r\u00e9sultat \u20ac.num")});
        },
        0, "", "", "",
        [](const CommandFiles& f) {
            EXPECT_EQ(fileAt(f.folder / std::filesystem::path(u8"r\u00e9sultat \u20ac.num")), kEncoded);
        }},
    {"WrongKeyOnDecodeWarned",
        [](const CommandFiles& f) {
            // The key "B" has the digest 130. The quotients lose their fractions: 8385 / 130 gives
            // 64, 8514 / 130 gives 65 and 1290 / 130 gives 9, which are @, A and a tab. The
            // remainders show that the key is another one, but the run still succeeds.
            return command({"decode", f.put("in", kEncoded)}, std::nullopt, "B");
        },
        0, "@A\t", "warning: the numbers of 'FILES/in' were not made with this key"},
    {"RightKeyNotWarned",
        [](const CommandFiles& f) {
            return withKey({"decode", f.put("in", kEncoded)});
        },
        0, kData, "", "warning"},
    {"Byte26EndingTheTextWarned",
        [](const CommandFiles& f) {
            return withKey({"encode",
                f.put("in",
                    "AB\r\nC\x1a"
                    "D\r\n")});
        },
        0, kEncoded + "8643 ", "warning: a byte 26 (Ctrl+Z) on line 2 of 'FILES/in' ended the text"},
    {"DecodingStoppedEarlyWarned",
        [](const CommandFiles& f) {
            // The word ends decoding, so the last 8385 is not decoded although it is a valid
            // number; what came before it is still written.
            return withKey({"decode", f.put("in", "8385\r\n8514 word 8385")});
        },
        0, "AB", "warning: decoding stopped on line 2 of 'FILES/in'"},
    // Past the engine's first piece of a mebibyte, which cuts a number in two:
    // the key is not judged by the part read, and a stop is still found.
    {"LongTextRightKeyNotWarned",
        [](const CommandFiles& f) {
            // 300,000 numbers of 5 bytes make 1,500,000 bytes. A mebibyte is 1,048,576, one more
            // than a multiple of 5, so the cut falls after the 8 of a number and leaves 385 for
            // the next piece.
            return withKey({"decode", f.put("in", repeated("8385 ", 300'000))});
        },
        0, std::string(300'000, 'A'), "", "warning"},
    {"LongTextStoppedEarlyWarned",
        [](const CommandFiles& f) {
            // The stop lies well past the first mebibyte, and it must not be reported as a wrong
            // key too.
            return withKey({"decode", f.put("in", repeated("8385 ", 300'000) + "\n8514 word 8385\n")});
        },
        0, std::string(300'000, 'A') + "B", "warning: decoding stopped on line 2 of 'FILES/in'", "were not made"},
    {"NameWithAnEscapeSequenceQuoted",
        [](const CommandFiles& f) {
            // No such file exists; the row is about the name in the message. ESC [2J clears a
            // terminal's screen, so the escape byte is shown as \033 within shell quoting and
            // never sent raw.
            return withKey({"encode", f.path("in\x1b[2J")});
        },
        1, "", "in'$'\\033''[2J': ", "\x1b"},
    {"RoundTripThroughNamedFiles",
        [](const CommandFiles& f) {
            // 1290 / 129 = 10 comes back as CR LF, not as a bare LF, so the bytes equal `kData`
            // exactly.
            return withKey({"decode", f.put("in", kEncoded)});
        },
        0, kData, ""},
};

// Other files may add rows to the same `Runs` body under a prefix of their own.
INSTANTIATE_TEST_SUITE_P(Rows, CommandBehaviour, ::testing::ValuesIn(kBehaviourRows),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
