/*
 * Checks the texts of the result codes, the layout of the key file, and how transfer files are
 * written, wiped and opened. The plain tests compare returned strings; the TransferFolder tests
 * work on real files in a folder made afresh for each test. Access is set and judged through the
 * platform helpers, so the same expectations hold for POSIX modes and Windows access lists.
 */
#include "quillmark/transfer_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform_files.h"

namespace fs = std::filesystem;
using namespace quillmark;
using quillmark::testing::accessOf;
using quillmark::testing::isOwnerOnly;
using quillmark::testing::shareWithEveryone;

namespace {

// Gives each test an empty folder of its own under the system's temporary folder and removes it
// afterwards. The test's name is part of the folder's name, so different tests of this fixture do
// not share one.
class TransferFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path()
            / ("quillmark-shared-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted earlier run may have left under the same name.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string contents(std::string_view name) const
    {
        // Binary mode keeps "\r\n" as two bytes on Windows too, which the line-end checks rely on.
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(m_folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path m_folder;
};

TEST(ResultCodeTest, TextsAreTheFiveCodes)
{
    EXPECT_EQ(resultCodeText(ResultCode::DataFileMissing), "#error1");
    EXPECT_EQ(resultCodeText(ResultCode::KeyFileMissing), "#error2");
    EXPECT_EQ(resultCodeText(ResultCode::NoData), "#error3");
    EXPECT_EQ(resultCodeText(ResultCode::NoKeyOrMode), "#error4");
    EXPECT_EQ(resultCodeText(ResultCode::ResultNotWritable), "#error5");
}

TEST(ResultCodeTest, HelpIsErrorHelpsLine)
{
    EXPECT_EQ(resultCodeHelp(ResultCode::DataFileMissing), "''data.ect'' file not found.");
    EXPECT_EQ(resultCodeHelp(ResultCode::KeyFileMissing), "''key.ect'' file not found.");
    EXPECT_EQ(resultCodeHelp(ResultCode::NoData), kNothingToWorkOn);
    EXPECT_EQ(resultCodeHelp(ResultCode::NoKeyOrMode), kNothingToWorkOn);
    EXPECT_EQ(resultCodeHelp(ResultCode::ResultNotWritable), "");
}

TEST(KeyFileContentsTest, ModeBetweenBlanksThenTheKeyAsTyped)
{
    EXPECT_EQ(keyFileContents(EngineMode::Encode, "my key"), std::string(" 0 \r\nmy key\r\n"));
    EXPECT_EQ(keyFileContents(EngineMode::Decode, " k "), std::string(" 1 \r\n k \r\n"));
    // The lengths are given because a zero byte would otherwise end the literals early. Expected
    // are 3 bytes of mode, 2 of line end, 3 of key and 2 of line end, 10 in all.
    EXPECT_EQ(keyFileContents(EngineMode::Decode, std::string_view("a\0b", 3)), std::string(" 1 \r\na\0b\r\n", 10));
}

TEST_F(TransferFolder, ResetLeavesExactlyOneEmptyLine)
{
    // Longer than the two bytes expected later, so a reset that failed to shorten the file would
    // show.
    ASSERT_TRUE(writeTransferFile(m_folder, kDataFileName, "some text that was there\r\n"));
    EXPECT_TRUE(reset_transfer_file(m_folder, kDataFileName));
    EXPECT_EQ(contents(kDataFileName), "\r\n");
    EXPECT_TRUE(reset_transfer_file(m_folder, kKeyFileName)); // created when missing
    EXPECT_EQ(contents(kKeyFileName), "\r\n");
}

// Whatever a file of ours held, and whoever it let read it, a wipe leaves it
// owner-only with one line end.
TEST_F(TransferFolder, ResetLeavesEveryFileOwnerOnlyWithOneLineEnd)
{
    struct Row {
        const char* what;
        std::string content;
        bool readableByOthers;
    };
    // The first two rows hold the same bytes and differ only in access, so finding the right
    // content is not reason enough to leave a file as it is. The others come close to one line
    // end, or hold a real key.
    const Row rows[] = {
        {"wiped already", "\r\n", false},
        {"wiped, readable by others", "\r\n", true},
        {"two line ends", "\r\n\r\n", false},
        {"a bare CR", "\r", false},
        {"a bare LF", "\n", false},
        {"empty", "", false},
        {"a key", " 1 \r\nk\r\n", true},
    };
    // All rows use one file name, so each write after the first goes over the file the previous
    // row left.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(writeTransferFile(m_folder, kKeyFileName, row.content));
        if (row.readableByOthers) {
            ASSERT_TRUE(shareWithEveryone(m_folder / kKeyFileName));
        }
        EXPECT_TRUE(reset_transfer_file(m_folder, kKeyFileName));
        EXPECT_EQ(contents(kKeyFileName), "\r\n");
        EXPECT_TRUE(isOwnerOnly(m_folder / kKeyFileName)) << accessOf(m_folder / kKeyFileName);
    }
}

TEST_F(TransferFolder, ResetReportsAFailure)
{
    // A folder standing at the file's name cannot be replaced by a file's content; the second case
    // has no parent folder to create the file in.
    fs::create_directory(m_folder / kMessageFileName);
    EXPECT_FALSE(reset_transfer_file(m_folder, kMessageFileName));
    EXPECT_FALSE(reset_transfer_file(m_folder / "no such folder", kKeyFileName));
}

TEST_F(TransferFolder, ReadingAFolderFails)
{
    // On POSIX a plain fopen for reading can succeed on a folder and fail only at the first read,
    // so the refusal has to come from the opening function.
    fs::create_directory(m_folder / kDataFileName);
    EXPECT_EQ(openFileForReading(m_folder / kDataFileName), nullptr);
}

TEST_F(TransferFolder, FilesAreOwnerOnlyWhenCreatedAndWhenRewritten)
{
    ASSERT_TRUE(reset_transfer_file(m_folder, kKeyFileName));
    EXPECT_TRUE(isOwnerOnly(m_folder / kKeyFileName)) << accessOf(m_folder / kKeyFileName);

    const fs::path loose = m_folder / kMessageFileName;
    {
        // The temporary stream is closed at the end of this statement, before the access is
        // changed and the file rewritten.
        std::ofstream(loose) << "old";
    }
    ASSERT_TRUE(shareWithEveryone(loose));
    // Makes sure the file really starts out open to others; otherwise the check after the rewrite
    // would prove nothing.
    ASSERT_FALSE(isOwnerOnly(loose));
    ASSERT_TRUE(writeTransferFile(m_folder, kMessageFileName, "new"));
    EXPECT_TRUE(isOwnerOnly(loose)) << accessOf(loose);
    EXPECT_EQ(contents(kMessageFileName), "new");
}

} // namespace
