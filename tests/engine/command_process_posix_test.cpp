// The engine's command line where only POSIX can make the case: a full disk,
// standard input that cannot be read, symbolic links, the locale's character
// set, devices as key files. The terminal's cases are command_terminal_posix_test.cpp's.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "command_process.h"
#include "run_model.h"

using quillmark::testing::BehaviourRow;
using quillmark::testing::command;
using quillmark::testing::CommandBehaviour;
using quillmark::testing::CommandFiles;
using quillmark::testing::CommandSetup;

namespace {

// Stands before the rows on purpose: `kPosixRows` copies these strings and calls `numbersOf` while
// it is being initialized, and that goes in order of declaration within a file.
const std::string kData = "AB\r\n";
// Each number is a byte times the key's digest, 129: 65 x 129 = 8385 for A, 66 x 129 = 8514 for B.
// CR LF counts as one line end of value 10, so 10 x 129 = 1290. A space follows the last number
// too.
const std::string kEncoded = "8385 8514 1290 "; // with the key "A"
// "He" with the key "cl\xE9\x80" of Windows-1252, as the window encodes it.
const std::string kWindowKeyNumbers = "15552 21816 ";

// Takes the expected numbers from the tests' model, for keys whose digest is not worked out by
// hand here.
std::string numbersOf(const std::string& text, const std::string& key)
{
    return quillmark::testing::modelEncode(text, quillmark::testing::modelDigest(key));
}

// Reads in binary, so that CR LF compares exactly. A missing file reads as empty, so comparing
// with text that isn't empty also proves that the file exists. The rows' lambdas cannot use
// `CommandFolders::contents`, which is protected.
std::string fileAt(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The lambdas capture nothing, because `BehaviourRow` keeps them as plain function pointers. What
// a later check needs must be found again through the `CommandFiles` it is given.
const BehaviourRow kPosixRows[] = {
    {"OutputToAFullDisk",
        [](const CommandFiles& f) {
            // /dev/full opens like any file and fails each write with ENOSPC, so this reaches the
            // failure of the write itself, not of the opening.
            return command({"encode", f.put("in", kData), "/dev/full"}, std::nullopt, "A");
        },
        5, "", "writing '/dev/full' failed: No space left on device"},
    {"StandardInputIsAFolder",
        [](const CommandFiles& f) {
            // A folder can be opened for reading, but reading it as a file fails. With the key
            // given, status 1 can only concern the text.
            std::filesystem::create_directory(f.path("folder"));
            return command({"encode"}, f.path("folder"), "A");
        },
        1, "", "reading standard input failed"},
    {"KeyFileThroughASymbolicLink",
        [](const CommandFiles& f) {
            // `put` does not narrow the key file's access, so a warning about other readers may
            // appear; the row therefore sets no `neverSays`.
            std::filesystem::create_symlink(f.put("key", "A\n"), f.path("link"));
            return command({"encode", "--key-file", f.path("link"), f.put("in", kData)});
        },
        0, kEncoded, ""},
    {"InputThroughASymbolicLink",
        [](const CommandFiles& f) {
            std::filesystem::create_symlink(f.put("in", kData), f.path("link"));
            return command({"encode", f.path("link")}, std::nullopt, "A");
        },
        0, kEncoded, ""},
    {"OutputLinkedToTheInput",
        [](const CommandFiles& f) {
            // The two arguments differ as names but lead to one file, so comparing paths as text
            // would miss it. The last check shows that the input kept its bytes.
            std::filesystem::create_symlink(f.put("in", kData), f.path("link"));
            return command({"encode", f.path("in"), f.path("link")}, std::nullopt, "A");
        },
        5, "", "is the file being read", "", [](const CommandFiles& f) { EXPECT_EQ(fileAt(f.path("in")), kData); }},
    // The key's characters from the locale's character set, as the window
    // takes them in Windows-1252: "He" with the key's digest, 216.
    {"VariableInTheLocalesCharacters",
        [](const CommandFiles& f) {
            CommandSetup setup = command({"encode", f.put("in", "He")});
            // The variable is é and € in UTF-8; in Windows-1252 they are the bytes E9 and 80. Used
            // as raw UTF-8 the key would have other bytes, and 72 x 216 = 15552 and 101 x 216 =
            // 21816 would not be sure to come out.
            setup.environment = {"QUILLMARK_KEY=cl\xC3\xA9\xE2\x82\xAC", "LC_ALL=C.UTF-8"};
            return setup;
        },
        0, kWindowKeyNumbers, "", "warning"},
    {"VariableWithAnAccentApart",
        [](const CommandFiles& f) {
            CommandSetup setup = command({"encode", f.put("in", "He")});
            // Here é is an e followed by the combining accent U+0301. The pair must be joined into
            // one character before the conversion, as Windows-1252 has no accent of that kind.
            setup.environment = {"QUILLMARK_KEY=cle\xCC\x81\xE2\x82\xAC", "LC_ALL=C.UTF-8"};
            return setup;
        },
        0, kWindowKeyNumbers, "", "warning"},
    {"KeyFileStaysBytes",
        [](const CommandFiles& f) {
            // These bytes are already Windows-1252 and are not valid UTF-8. A key file is taken
            // byte for byte whatever the locale, unlike the variable. It is readable by its owner
            // only, since any warning fails the row.
            CommandSetup setup
                = command({"encode", "--key-file", f.putOwnerOnly("key", "cl\xE9\x80\n"), f.put("in", "He")});
            setup.environment = {"LC_ALL=C.UTF-8"};
            return setup;
        },
        0, kWindowKeyNumbers, "", "warning"},
    {"VariableOutsideTheCodePageWarned",
        [](const CommandFiles& f) {
            CommandSetup setup = command({"encode", f.put("in", kData)});
            // The first character is Cyrillic and becomes a question mark, so the key works as
            // "?e". The literal is split because the e would otherwise be read as a further hex
            // digit. `neverSays` holds the character's first byte: the warning gives its position,
            // not the character.
            setup.environment = {"QUILLMARK_KEY=\xD0\x9F"
                                 "e",
                "LC_ALL=C.UTF-8"};
            return setup;
        },
        0, numbersOf(kData, "?e"),
        "warning: character 1 of the key from the variable QUILLMARK_KEY is not in the window's code page", "\xD0"},
    {"KeyFileIsStandardInput",
        [](const CommandFiles& f) {
            // No INPUT is named, so the text would come from standard input as well. One stream
            // cannot serve both, and the run ends before encoding anything, even though the file
            // holds a key line and then text.
            return command({"encode", "--key-file", "/dev/stdin"}, f.put("in", "A\n" + kData));
        },
        2, "", "the key file '/dev/stdin' is standard input, which the text is read from"},
    {"KeyFileIsInput",
        [](const CommandFiles& f) {
            return command({"encode", "--key-file", f.put("in", "A\n" + kData), f.path("in")});
        },
        2, "", "is INPUT"},
    {"OutputIsTheKeyFile",
        [](const CommandFiles& f) {
            // The key file is a valid one, so only its use as OUTPUT can stop the run; afterwards
            // it must still hold the key.
            return command({"encode", "--key-file", f.putOwnerOnly("key", "A\n"), f.put("in", kData), f.path("key")});
        },
        5, "", "is the key file: the result would overwrite the key", "",
        [](const CommandFiles& f) { EXPECT_EQ(fileAt(f.path("key")), "A\n"); }},
    {"OutputLinkedToTheKeyFile",
        [](const CommandFiles& f) {
            std::filesystem::create_symlink(f.putOwnerOnly("key", "A\n"), f.path("link"));
            return command({"encode", "--key-file", f.path("key"), f.put("in", kData), f.path("link")});
        },
        5, "", "is the key file", "", [](const CommandFiles& f) { EXPECT_EQ(fileAt(f.path("key")), "A\n"); }},
    {"KeyWithoutLineEndReadToTheLongest",
        [](const CommandFiles& f) {
            // /dev/zero has neither a line end nor an end of file, so the run finishes only if
            // reading stops at the limit. The key is then 32,767 NUL bytes, which count like other
            // characters.
            return command({"encode", "--key-file", "/dev/zero", f.put("in", kData)});
        },
        0, numbersOf(kData, std::string(32767, '\0')), "is longer than 32,767 characters"},
    {"LongKeyLineCutToTheLongest",
        [](const CommandFiles& f) {
            // 40,000 characters are over the limit by 7,233. The run goes on with a warning, and
            // the numbers must match those of the first 32,767 alone.
            return command(
                {"encode", "--key-file", f.putOwnerOnly("key", std::string(40000, 'k') + "\n"), f.put("in", kData)});
        },
        0, numbersOf(kData, std::string(32767, 'k')), "only its first 32,767 are used"},
    {"LongestKeyWithCrLfNotCut",
        [](const CommandFiles& f) {
            // The boundary case: the CR is part of the line end, so it must neither count as
            // character 32,768 nor bring on the warning.
            return command(
                {"encode", "--key-file", f.putOwnerOnly("key", std::string(32767, 'k') + "\r\n"), f.put("in", kData)});
        },
        0, numbersOf(kData, std::string(32767, 'k')), "", "warning"},
    {"DecodedOutputForItsOwnerAlone",
        [](const CommandFiles& f) {
            return command({"decode", f.put("in", kEncoded), f.path("out")}, std::nullopt, "A");
        },
        0, "", "", "",
        [](const CommandFiles& f) {
            EXPECT_EQ(fileAt(f.path("out")), kData);
            // A newly made file of decoded text gets mode 0600. The mask leaves out the set-id and
            // sticky bits, which this check does not concern.
            EXPECT_EQ(std::filesystem::status(f.path("out")).permissions() & std::filesystem::perms::all,
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        }},
    {"ReplacedOutputKeepsItsAccess",
        [](const CommandFiles& f) {
            f.put("out", "old");
            // Mode 0640 differs from the 0600 of a new file by the group's read bit, so the check
            // after the run can tell kept access from fresh access.
            std::filesystem::permissions(f.path("out"),
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
                    | std::filesystem::perms::group_read);
            return command({"decode", f.put("in", kEncoded), f.path("out")}, std::nullopt, "A");
        },
        0, "", "", "",
        [](const CommandFiles& f) {
            EXPECT_EQ(fileAt(f.path("out")), kData);
            EXPECT_EQ(std::filesystem::status(f.path("out")).permissions() & std::filesystem::perms::all,
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
                    | std::filesystem::perms::group_read);
        }},
    {"OutputThroughALinkReplacesTheFileItNames",
        [](const CommandFiles& f) {
            f.put("out", "old");
            // The new bytes must land in `out` while `link` remains a link. Replacing the link
            // itself would leave "old" in `out`.
            std::filesystem::create_symlink(f.path("out"), f.path("link"));
            return command({"encode", f.put("in", kData), f.path("link")}, std::nullopt, "A");
        },
        0, "", "", "",
        [](const CommandFiles& f) {
            EXPECT_TRUE(std::filesystem::is_symlink(f.path("link")));
            EXPECT_EQ(fileAt(f.path("out")), kEncoded);
        }},
};

// Adds these rows to the `TEST_P` body `Runs` in command_process_test.cpp, so both files must be
// linked into one program. The prefix keeps the names apart from the `Rows` instantiated there.
INSTANTIATE_TEST_SUITE_P(Posix, CommandBehaviour, ::testing::ValuesIn(kPosixRows),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
