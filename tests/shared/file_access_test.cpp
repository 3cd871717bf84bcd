// What the programs do with whatever sits under their file names: links,
// FIFOs and second names are never written through nor waited on.

#include "quillmark/file_access.h"
#include "quillmark/transfer_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "file_access_fixture.h"
#include "platform_files.h"

namespace fs = std::filesystem;
using namespace quillmark;
using namespace quillmark::testing;

namespace {

bool failHalfway(std::FILE* file, std::string_view bytes)
{
    static_cast<void>(writeAll(file, bytes.substr(0, bytes.size() / 2)));
    return false;
}

TEST_F(FileAccess, ReplaceFilePutsTheNewContentInPlaceAndLeavesNothingElse)
{
    const fs::path pos = m_folder / "pos";
    EXPECT_TRUE(replaceFile(pos, "first\r\n"));
    EXPECT_EQ(contents(pos), "first\r\n");
    EXPECT_TRUE(replaceFile(pos, "second, longer\r\n"));
    EXPECT_EQ(contents(pos), "second, longer\r\n");
    EXPECT_TRUE(replaceFile(pos, ""));
    EXPECT_EQ(contents(pos), "");
    EXPECT_EQ(folderNames(), std::set<std::string>{"pos"});
}

TEST_F(FileAccess, ReplaceFileThatFailsMidwayKeepsTheOldContent)
{
    const fs::path pos = m_folder / "pos";
    put(pos, " 300 \r\n 450 \r\n 2500 \r\n 1 \r\n 1 \r\n 1 \r\n");
    EXPECT_FALSE(replaceFile(pos, std::string(100'000, 'x'), failHalfway));
    EXPECT_EQ(contents(pos), " 300 \r\n 450 \r\n 2500 \r\n 1 \r\n 1 \r\n 1 \r\n");
    EXPECT_EQ(folderNames(), std::set<std::string>{"pos"});
}

TEST_F(FileAccess, ReplaceFileOverAFolderFailsAndLeavesNothing)
{
    fs::create_directory(m_folder / "pos");
    EXPECT_FALSE(replaceFile(m_folder / "pos", "x"));
    EXPECT_TRUE(fs::is_directory(m_folder / "pos"));
    EXPECT_EQ(folderNames(), std::set<std::string>{"pos"});
    EXPECT_FALSE(replaceFile(m_folder / "no such folder" / "pos", "x"));
}

// The name ends up a fresh owner-only file holding what was written; the file
// it led to, if any, keeps its content and its access.
TEST_P(HostileWrite, IsReplacedByAFileOfOurs)
{
    const fs::path outsideFile = m_outside / "document";
    put(outsideFile, "the user's own document\n");
    ASSERT_TRUE(shareWithEveryone(outsideFile));
    const std::string outsideAccess = accessOf(outsideFile);
    for (const std::string_view name : {kKeyFileName, kDataFileName, kMessageFileName}) {
        SCOPED_TRACE(std::string(name));
        const fs::path path = m_folder / name;
        GetParam().make(path, outsideFile);

        bool written = false;
        EXPECT_TRUE(
            withoutWaitingOn(path, [&] { written = writeTransferFile(m_folder, name, " 1 \r\nsecret key\r\n"); }))
            << "waited on " << path;
        EXPECT_TRUE(written);
        if (HasFailure())
            return; // one wait past the deadline is enough to know
        const NameFacts facts = factsOf(path);
        EXPECT_TRUE(facts.regularFile);
        EXPECT_EQ(facts.names, 1u);
        EXPECT_TRUE(isOwnerOnly(path)) << accessOf(path);
        EXPECT_EQ(contents(path), " 1 \r\nsecret key\r\n");

        bool reset = false;
        EXPECT_TRUE(withoutWaitingOn(path, [&] { reset = reset_transfer_file(m_folder, name); }))
            << "waited on " << path;
        EXPECT_TRUE(reset);
        EXPECT_EQ(contents(path), "\r\n");
    }
    EXPECT_EQ(contents(outsideFile), "the user's own document\n");
    EXPECT_EQ(accessOf(outsideFile), outsideAccess);
    EXPECT_FALSE(fs::exists(m_outside / "new"));
}

// A file that holds just what a wipe leaves is still only left alone when it
// is a plain owner-only file of ours: under any other name the wipe puts a
// fresh file in its place.
TEST_P(HostileWrite, IsReplacedEvenWhenItHoldsWhatAWipeLeaves)
{
    const fs::path outsideFile = m_outside / "document";
    put(outsideFile, "\r\n");
    ASSERT_TRUE(shareWithEveryone(outsideFile));
    const std::string outsideAccess = accessOf(outsideFile);
    const fs::path path = m_folder / kDataFileName;
    GetParam().make(path, outsideFile);

    bool reset = false;
    EXPECT_TRUE(withoutWaitingOn(path, [&] { reset = reset_transfer_file(m_folder, kDataFileName); }))
        << "waited on " << path;
    EXPECT_TRUE(reset);
    const NameFacts facts = factsOf(path);
    EXPECT_TRUE(facts.regularFile);
    EXPECT_EQ(facts.names, 1u);
    EXPECT_TRUE(isOwnerOnly(path)) << accessOf(path);
    EXPECT_EQ(contents(path), "\r\n");
    EXPECT_EQ(accessOf(outsideFile), outsideAccess);
}

// The rows every platform can make; the others add theirs.
const HostileName kHostileNames[] = {
    {"HardLinkToAFile", [](const fs::path& name, const fs::path& outside) { fs::create_hard_link(outside, name); }},
};

INSTANTIATE_TEST_SUITE_P(Everywhere, HostileWrite, ::testing::ValuesIn(kHostileNames), rowName);

// A transfer file's name that is a second name of a file being read (the data
// file, while the engine reads it) is freed and written at once; the file read
// keeps its content and nothing else is left in the folder.
TEST_F(FileAccess, ASecondNameOfAFileBeingReadIsReplacedAtOnce)
{
    put(m_folder / kDataFileName, "the data\n");
    fs::create_hard_link(m_folder / kDataFileName, m_folder / kMessageFileName);
    std::FILE* reading = openFileForReading(m_folder / kDataFileName);
    ASSERT_NE(reading, nullptr);
    EXPECT_TRUE(writeTransferFile(m_folder, kMessageFileName, "the result\n"));
    EXPECT_EQ(contents(m_folder / kMessageFileName), "the result\n");
    std::fclose(reading);
    EXPECT_EQ(contents(m_folder / kDataFileName), "the data\n");
    EXPECT_EQ(contents(m_folder / kMessageFileName), "the result\n");
    EXPECT_EQ(folderNames(), (std::set<std::string>{std::string(kDataFileName), std::string(kMessageFileName)}));
}

TEST_F(FileAccess, ReadingTakesRegularFilesOnly)
{
    put(m_folder / "regular", "inside\n");
    fs::create_hard_link(m_folder / "regular", m_folder / "second name");
    fs::create_directory(m_folder / "folder");

    for (const char* name : {"regular", "second name"}) {
        std::FILE* file = openFileForReading(m_folder / name);
        ASSERT_NE(file, nullptr) << name;
        char buffer[16] = {};
        EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, file), 7u) << name;
        EXPECT_EQ(std::string(buffer), "inside\n") << name;
        std::fclose(file);
    }
    for (const char* name : {"folder", "missing"}) {
        std::FILE* file = openFileForReading(m_folder / name);
        EXPECT_EQ(file, nullptr) << name;
        if (file != nullptr)
            std::fclose(file);
    }
}

} // namespace
