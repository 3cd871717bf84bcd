// What the programs do with whatever sits under their file names: links,
// FIFOs and second names are never written through nor waited on.

#include "quillmark/file_access.h"
#include "quillmark/transfer_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <ostream>
#include <set>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace quillmark;

namespace {

class FileAccess : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        for (char& c : name)
            if (c == '/')
                c = '-';
        m_root = fs::temp_directory_path()
            / ("quillmark-access-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + name);
        fs::remove_all(m_root);
        m_folder = m_root / "program";
        m_outside = m_root / "outside";
        fs::create_directories(m_folder);
        fs::create_directories(m_outside);
    }
    void TearDown() override { fs::remove_all(m_root); }

    static std::string contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void put(const fs::path& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    std::set<std::string> folderNames() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path m_root;
    fs::path m_folder; // the program folder
    fs::path m_outside; // a folder of files that must never change
};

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

#ifndef _WIN32

// Runs `step`, which may wait on the FIFO `fifo` when the code under test is
// wrong. Past a generous deadline the FIFO's other end is opened, which lets
// a waiting open() return, and the test fails instead of hanging.
template <typename Result> Result withoutWaitingOn(const fs::path& fifo, std::function<Result()> step)
{
    auto result = std::async(std::launch::async, std::move(step));
    if (result.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        ADD_FAILURE() << "waited on the FIFO " << fifo;
        // Opening for writing succeeds only when a reader waits; opening for
        // reading always does, and releases a waiting writer.
        for (const int flags : {O_WRONLY | O_NONBLOCK, O_RDONLY | O_NONBLOCK}) {
            const int fd = ::open(fifo.c_str(), flags);
            if (fd >= 0) {
                result.wait();
                ::close(fd);
                break;
            }
        }
    }
    return result.get();
}

struct stat statusOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// What may sit under a transfer file's name when it is written.
struct HostileName {
    const char* name;
    std::function<void(const fs::path& name, const fs::path& outsideFile)> make;
};

void PrintTo(const HostileName& row, std::ostream* out)
{
    *out << row.name;
}

std::string rowName(const ::testing::TestParamInfo<HostileName>& info)
{
    return info.param.name;
}

const HostileName kHostileNames[] = {
    {"SymbolicLinkToAFile", [](const fs::path& name, const fs::path& outside) { fs::create_symlink(outside, name); }},
    {"DanglingSymbolicLink",
        [](const fs::path& name, const fs::path& outside) { fs::create_symlink(outside.parent_path() / "new", name); }},
    {"HardLinkToAFile", [](const fs::path& name, const fs::path& outside) { fs::create_hard_link(outside, name); }},
    {"Fifo", [](const fs::path& name, const fs::path&) { ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0); }},
    {"SymbolicLinkToAFifo",
        [](const fs::path& name, const fs::path& outside) {
            const fs::path fifo = outside.parent_path() / "fifo";
            ASSERT_TRUE(fs::exists(fifo) || ::mkfifo(fifo.c_str(), 0600) == 0);
            fs::create_symlink(fifo, name);
        }},
};

class HostileWrite : public FileAccess, public ::testing::WithParamInterface<HostileName> {};

// The name ends up a fresh owner-only file holding what was written; the file
// it led to, if any, keeps its content and its mode.
TEST_P(HostileWrite, IsReplacedByAFileOfOurs)
{
    const fs::path outsideFile = m_outside / "document";
    put(outsideFile, "the user's own document\n");
    ::chmod(outsideFile.c_str(), 0644);
    for (const std::string_view name : {kKeyFileName, kDataFileName, kMessageFileName}) {
        SCOPED_TRACE(std::string(name));
        const fs::path path = m_folder / name;
        GetParam().make(path, outsideFile);

        const bool written
            = withoutWaitingOn<bool>(path, [&] { return writeTransferFile(m_folder, name, " 1 \r\nsecret key\r\n"); });
        EXPECT_TRUE(written);
        if (HasFailure())
            return; // one wait past the deadline is enough to know
        const struct stat info = statusOf(path);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_nlink, 1u);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(contents(path), " 1 \r\nsecret key\r\n");

        EXPECT_TRUE(withoutWaitingOn<bool>(path, [&] { return reset_transfer_file(m_folder, name); }));
        EXPECT_EQ(contents(path), "\r\n");
    }
    EXPECT_EQ(contents(outsideFile), "the user's own document\n");
    EXPECT_EQ(statusOf(outsideFile).st_mode & 0777, 0644u);
    EXPECT_FALSE(fs::exists(m_outside / "new"));
}

INSTANTIATE_TEST_SUITE_P(Names, HostileWrite, ::testing::ValuesIn(kHostileNames), rowName);

TEST_F(FileAccess, AFileOfAnotherOwnerIsReplacedNotWritten)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another owner takes root";
    const fs::path path = m_folder / kKeyFileName;
    put(path, "theirs\n");
    ::chmod(path.c_str(), 0666);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_TRUE(writeTransferFile(m_folder, kKeyFileName, "ours\n"));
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
    EXPECT_FALSE(writeTransferFile(m_folder, kKeyFileName, "x"));
    EXPECT_EQ(contents(path), "read only\n");
}

TEST_F(FileAccess, ReadingTakesRegularFilesOnly)
{
    const fs::path outsideFile = m_outside / "document";
    put(outsideFile, "outside\n");
    put(m_folder / "regular", "inside\n");
    fs::create_symlink(outsideFile, m_folder / "link");
    fs::create_hard_link(m_folder / "regular", m_folder / "second name");
    ASSERT_EQ(::mkfifo((m_folder / "fifo").c_str(), 0600), 0);
    fs::create_directory(m_folder / "folder");

    for (const char* name : {"regular", "second name"}) {
        std::FILE* file = openFileForReading(m_folder / name);
        ASSERT_NE(file, nullptr) << name;
        char buffer[16] = {};
        EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, file), 7u) << name;
        EXPECT_EQ(std::string(buffer), "inside\n") << name;
        std::fclose(file);
    }
    for (const char* name : {"link", "fifo", "folder", "missing"}) {
        const fs::path path = m_folder / name;
        std::FILE* file = withoutWaitingOn<std::FILE*>(path, [&] { return openFileForReading(path); });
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
    EXPECT_FALSE(fs::is_symlink(m_folder / "pos"));
    EXPECT_EQ(contents(m_folder / "pos"), "settings\r\n");
    EXPECT_EQ(contents(outsideFile), "outside\n");
}

TEST_F(FileAccess, ReplacedFileGetsTheModeOfANewFile)
{
    const mode_t previous = ::umask(022);
    EXPECT_TRUE(replaceFile(m_folder / "pos", "x"));
    ::umask(previous);
    EXPECT_EQ(statusOf(m_folder / "pos").st_mode & 0777, 0644u);
}

#endif

} // namespace
