// The files a user names on the engine's command line, opened as a shell's
// redirections open them; and whether a file holding a secret can be read by
// others.

#include "quillmark/user_files.h"

#include "quillmark/file_access.h"
#include "quillmark/transfer_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "file_access_fixture.h"
#include "platform_files.h"

namespace fs = std::filesystem;
using namespace quillmark;
using namespace quillmark::testing;

namespace {

using UserFiles = FileAccess;

TEST_F(UserFiles, ReadingGivesTheBytesAndRefusesAFolder)
{
    put(m_folder / "text", "a\r\nb");
    const OwnedFile file(openUserFileForReading(m_folder / "text"));
    ASSERT_TRUE(file);
    char bytes[8] = {};
    // The buffer has room for 8, so the count shows that exactly 4 bytes come back. Text mode on
    // Windows would turn "\r\n" into "\n" and give 3.
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file.get()), 4u);
    EXPECT_EQ(std::string(bytes, 4), "a\r\nb");

    EXPECT_EQ(openUserFileForReading(m_folder / "missing"), nullptr);
    // Read before the next file operation, which could overwrite errno.
    EXPECT_EQ(errno, ENOENT);
    fs::create_directory(m_folder / "folder");
    EXPECT_EQ(openUserFileForReading(m_folder / "folder"), nullptr);
}

TEST_F(UserFiles, WritingCreatesOrEmptiesAFile)
{
    // The second round writes "new" over a longer text; without emptying the file first, the tail
    // of the old text would remain.
    for (const bool existed : {false, true}) {
        if (existed)
            put(m_folder / "out", "a longer older content");
        // Starts as the opposite of what is expected, so the check below fails if the call leaves
        // it unset.
        bool isInput = true;
        std::FILE* file = openUserFileForWriting(m_folder / "out", nullptr, isInput);
        ASSERT_NE(file, nullptr);
        EXPECT_FALSE(isInput);
        EXPECT_TRUE(writeAll(file, "new"));
        // Closing flushes what is buffered, so it must succeed before the content is read back.
        EXPECT_EQ(std::fclose(file), 0);
        EXPECT_EQ(contents(m_folder / "out"), "new") << (existed ? "over an older file" : "a new file");
    }
}

TEST_F(UserFiles, WritingLeavesTheInputsOwnFileAlone)
{
    put(m_folder / "text", "the text being read");
    put(m_folder / "other", "another file");
    const OwnedFile input(openUserFileForReading(m_folder / "text"));
    ASSERT_TRUE(input);
    bool isInput = false;
    // The input is still open here. Its text must survive, so the match has to be found before
    // anything is emptied.
    EXPECT_EQ(openUserFileForWriting(m_folder / "text", input.get(), isInput), nullptr);
    EXPECT_TRUE(isInput);
    EXPECT_EQ(contents(m_folder / "text"), "the text being read");

    // isInput is still true from the refused call, so this also shows that a successful one sets
    // it back to false.
    const OwnedFile output(openUserFileForWriting(m_folder / "other", input.get(), isInput));
    EXPECT_TRUE(output);
    EXPECT_FALSE(isInput);
    EXPECT_FALSE(sameRegularFile(input.get(), output.get()));
    // A second, separate opening of the same name: the comparison is about the file behind the
    // streams, not the streams themselves.
    const OwnedFile again(openUserFileForReading(m_folder / "text"));
    EXPECT_TRUE(sameRegularFile(input.get(), again.get()));
}

TEST_F(UserFiles, WritingIntoAFolderOrAMissingFolderFails)
{
    fs::create_directory(m_folder / "folder");
    bool isInput = false;
    EXPECT_EQ(openUserFileForWriting(m_folder / "folder", nullptr, isInput), nullptr);
    EXPECT_EQ(openUserFileForWriting(m_folder / "missing" / "out", nullptr, isInput), nullptr);
    // Tells these failures from the refusal to write over the input, which also returns nullptr.
    EXPECT_FALSE(isInput);
}

TEST_F(UserFiles, ANameIsShownInUtf8)
{
    // The expected bytes are spelled out, independent of the compiler's character set: U+00E9
    // becomes C3 A9 and U+20AC becomes E2 82 AC.
    EXPECT_EQ(displayName(fs::path(u8"r\u00e9sultat \u20ac.num")), "r\xC3\xA9sultat \xE2\x82\xAC.num");
}

TEST_F(UserFiles, ReadableByOthersTellsAnOwnerOnlyFileFromASharedOne)
{
    // writeTransferFile creates the file owner-only, which gives the first half of the test its
    // starting point.
    ASSERT_TRUE(writeTransferFile(m_folder, "key", "secret\n"));
    {
        const OwnedFile file(openUserFileForReading(m_folder / "key"));
        ASSERT_TRUE(file);
        EXPECT_FALSE(readableByOthers(file.get())) << accessOf(m_folder / "key");
    }
    ASSERT_TRUE(shareWithEveryone(m_folder / "key"));
    // Opened anew after the change of access, the first stream having been closed with its block.
    const OwnedFile file(openUserFileForReading(m_folder / "key"));
    ASSERT_TRUE(file);
    EXPECT_TRUE(readableByOthers(file.get())) << accessOf(m_folder / "key");
}

} // namespace
