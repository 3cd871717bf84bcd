// The file-access cases only POSIX can make: symbolic links, FIFOs, another
// owner, permission bits and the umask.

#include "quillmark/file_access.h"
#include "quillmark/transfer_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "file_access_fixture.h"
#include "platform_files.h"

namespace fs = std::filesystem;
using namespace quillmark;
using namespace quillmark::testing;

namespace {

// Each row's `make` is called with the transfer file's path and a document in the outside folder.
// The lambdas capture nothing, which lets them convert to the plain function pointer that
// `HostileName` holds.
const HostileName kPosixHostileNames[] = {
    {"SymbolicLinkToAFile", [](const fs::path& name, const fs::path& outside) { fs::create_symlink(outside, name); }},
    {"DanglingSymbolicLink",
        [](const fs::path& name, const fs::path& outside) { fs::create_symlink(outside.parent_path() / "new", name); }},
    {"Fifo", [](const fs::path& name, const fs::path&) { ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0); }},
    {"SymbolicLinkToAFifo",
        [](const fs::path& name, const fs::path& outside) {
            // A test may call this once per transfer file name with the same outside folder, so
            // from the second call on the FIFO exists already. A bare `mkfifo` would then fail,
            // hence the check for it first.
            const fs::path fifo = outside.parent_path() / "fifo";
            ASSERT_TRUE(fs::exists(fifo) || ::mkfifo(fifo.c_str(), 0600) == 0);
            fs::create_symlink(fifo, name);
        }},
};

// The test bodies these rows run through are the `TEST_P`s of file_access_test.cpp, so both files
// must be linked into one program.
INSTANTIATE_TEST_SUITE_P(Posix, HostileWrite, ::testing::ValuesIn(kPosixHostileNames), rowName);

struct stat statusOf(const fs::path& path)
{
    // `lstat` describes the name itself: a symbolic link left in place shows up as a link, not as
    // its target.
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

TEST_F(FileAccess, AFileOfAnotherOwnerIsReplacedNotWritten)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: giving a file to another owner takes root";
    const fs::path path = m_folder / kKeyFileName;
    put(path, "theirs\n");
    ::chmod(path.c_str(), 0666);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_TRUE(writeTransferFile(m_folder, kKeyFileName, "ours\n"));
    // Owner and mode tell replacing from writing in place: an overwritten file would still have
    // owner 65534 and mode 0666.
    const struct stat info = statusOf(path);
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(contents(path), "ours\n");
}

TEST_F(FileAccess, AFileWeMayNotWriteIsAFailure)
{
    if (::geteuid() == 0) {
        // Root may write any file of its own folder; a file of the process
        // file system is one even root may neither write nor replace.
        EXPECT_FALSE(writeTransferFile("/proc/self", "status", "x"));
        return;
    }
    const fs::path path = m_folder / kKeyFileName;
    put(path, "read only\n");
    ::chmod(path.c_str(), 0400);
    // The folder itself is writable, so a rename could put a new file here. Our own read-only file
    // must still be a failure, unlike a file of another owner.
    EXPECT_FALSE(writeTransferFile(m_folder, kKeyFileName, "x"));
    EXPECT_EQ(contents(path), "read only\n");
}

TEST_F(FileAccess, ReadingRefusesLinksAndFifos)
{
    const fs::path outsideFile = m_outside / "document";
    put(outsideFile, "outside\n");
    fs::create_symlink(outsideFile, m_folder / "link");
    ASSERT_EQ(::mkfifo((m_folder / "fifo").c_str(), 0600), 0);

    for (const char* name : {"link", "fifo"}) {
        const fs::path path = m_folder / name;
        std::FILE* file = nullptr;
        // Opening a FIFO for reading normally blocks until a writer comes, so the open runs under
        // a guard that reports a wait.
        EXPECT_TRUE(withoutWaitingOn(path, [&] { file = openFileForReading(path); })) << "waited on " << path;
        EXPECT_EQ(file, nullptr) << name;
        if (file != nullptr)
            std::fclose(file);
    }
}

TEST_F(FileAccess, ReplaceFileReplacesALinkNotItsTarget)
{
    const fs::path outsideFile = m_outside / "document";
    put(outsideFile, "outside\n");
    fs::create_symlink(outsideFile, m_folder / "pos");
    EXPECT_TRUE(replaceFile(m_folder / "pos", "settings\r\n"));
    // Reading through a surviving link would show the new content too, so the link and its target
    // are checked separately.
    EXPECT_FALSE(fs::is_symlink(m_folder / "pos"));
    EXPECT_EQ(contents(m_folder / "pos"), "settings\r\n");
    EXPECT_EQ(contents(outsideFile), "outside\n");
}

TEST_F(FileAccess, ReplacedFileGetsTheModeOfANewFile)
{
    // The umask belongs to the whole process: it is fixed so that 0666 without 022 gives 0644, and
    // put back before the mode is checked.
    const mode_t previous = ::umask(022);
    EXPECT_TRUE(replaceFile(m_folder / "pos", "x"));
    ::umask(previous);
    EXPECT_EQ(statusOf(m_folder / "pos").st_mode & 0777, 0644u);
}

// A file wiped already is not written again: emptying it would cost the file
// system a transaction at every start of the window, for nothing.
TEST_F(FileAccess, AWipedFileOfOursIsLeftAsItIs)
{
    const fs::path path = m_folder / kMessageFileName;
    ASSERT_TRUE(reset_transfer_file(m_folder, kMessageFileName));
    // Moving the time back an hour makes a rewrite visible even where file times are coarse.
    const auto before = fs::last_write_time(path) - std::chrono::hours(1);
    fs::last_write_time(path, before);
    EXPECT_TRUE(reset_transfer_file(m_folder, kMessageFileName));
    EXPECT_EQ(fs::last_write_time(path), before);
    EXPECT_EQ(contents(path), "\r\n");
}

} // namespace
