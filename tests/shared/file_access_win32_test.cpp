// The file-access cases of Windows: files held open by another program without
// sharing, read-only files, devices, and the access list a new file inherits.

#include "quillmark/file_access.h"
#include "quillmark/transfer_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include <windows.h>

#include "file_access_fixture.h"
#include "platform_files.h"

namespace fs = std::filesystem;
using namespace quillmark;
using namespace quillmark::testing;

namespace {

// A transfer file that another program (an editor, a virus scanner) holds
// open without sharing can be neither written nor replaced: a failure that
// leaves it as it was, the counterpart of a file we may not write.
TEST_F(FileAccess, AFileHeldOpenWithoutSharingIsAFailure)
{
    const fs::path path = m_folder / kKeyFileName;
    put(path, "held\n");
    HANDLE held = ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(writeTransferFile(m_folder, kKeyFileName, "x"));
    EXPECT_FALSE(reset_transfer_file(m_folder, kKeyFileName));
    ::CloseHandle(held);
    EXPECT_EQ(contents(path), "held\n");
    EXPECT_EQ(folderNames(), std::set<std::string>{std::string(kKeyFileName)});
}

// A read-only file under a transfer file's name can be neither written nor
// removed: a failure that leaves it under its name and nothing beside it. (Its
// second name makes every process take the removing path, even one that may
// write read-only files, as root under wine may.)
TEST_F(FileAccess, AReadOnlyFileIsAFailureThatKeepsItsName)
{
    const fs::path outsideFile = m_outside / "document";
    put(outsideFile, "read only\n");
    const fs::path path = m_folder / kMessageFileName;
    fs::create_hard_link(outsideFile, path);
    ASSERT_TRUE(::SetFileAttributesW(outsideFile.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(writeTransferFile(m_folder, kMessageFileName, "x"));
    EXPECT_EQ(contents(path), "read only\n");
    EXPECT_EQ(factsOf(path).names, 2u);
    EXPECT_EQ(folderNames(), std::set<std::string>{std::string(kMessageFileName)});
    ::SetFileAttributesW(outsideFile.c_str(), FILE_ATTRIBUTE_NORMAL); // so that it can be cleaned up
}

TEST_F(FileAccess, ReadingRefusesADevice)
{
    std::FILE* file = openFileForReading(R"(\\.\NUL)");
    EXPECT_EQ(file, nullptr);
    if (file != nullptr)
        std::fclose(file);
}

// The settings file is no secret: it gets the access list any new file gets
// in its folder, not a transfer file's.
TEST_F(FileAccess, ReplacedFileGetsTheAccessOfANewFile)
{
    put(m_folder / "fresh", "");
    EXPECT_TRUE(replaceFile(m_folder / "pos", "x"));
    EXPECT_EQ(accessOf(m_folder / "pos"), accessOf(m_folder / "fresh"));
}

} // namespace
