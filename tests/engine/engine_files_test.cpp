// Runs the built Quillmark program in a folder whose transfer-file names are
// links, second names or FIFOs: it must end, report as for a file it cannot
// open, and never write a file outside the folder.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>

#include "engine_fixture.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kKilled = -1;

// What a row puts into the program folder; `document` lies outside it.
struct Folder {
    fs::path path;
    fs::path document;

    void file(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(path / name, std::ios::binary) << bytes;
    }
    void fifo(const std::string& name) const { ASSERT_EQ(::mkfifo((path / name).c_str(), 0600), 0); }
    void linkOutside(const std::string& name) const { fs::create_symlink(document, path / name); }
    void secondNameOutside(const std::string& name) const { fs::create_hard_link(document, path / name); }
};

const std::string kKey = " 0 \r\nA\r\n";
const std::string kData = "AB\r\n";
// The products of 65, 66 and 10 with the digest of the key "A", 129.
const std::string kEncoded = "8385 8514 1290 ";
const std::string kDocument = "the user's own document\n";

struct Row {
    const char* name;
    void (*prepare)(const Folder& folder);
    int exitStatus;
    std::string message;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

const Row kRows[] = {
    {"MessageLinkedOutside",
        [](const Folder& f) {
            f.file("key.ect", kKey);
            f.file("data.ect", kData);
            f.linkOutside("message.ect");
        },
        0, kEncoded},
    {"MessageWithASecondNameOutside",
        [](const Folder& f) {
            f.file("key.ect", kKey);
            f.file("data.ect", kData);
            f.secondNameOutside("message.ect");
        },
        0, kEncoded},
    {"MessageFifo",
        [](const Folder& f) {
            f.file("key.ect", kKey);
            f.file("data.ect", kData);
            f.fifo("message.ect");
        },
        0, kEncoded},
    {"ResultCodeThroughALinkedMessage", [](const Folder& f) { f.linkOutside("message.ect"); }, 2, "#error2\r\n"},
    {"DataFifo",
        [](const Folder& f) {
            f.file("key.ect", kKey);
            f.fifo("data.ect");
        },
        1, "#error1\r\n"},
    {"DataLinkedOutside",
        [](const Folder& f) {
            f.file("key.ect", kKey);
            f.linkOutside("data.ect");
        },
        1, "#error1\r\n"},
    {"KeyFifo",
        [](const Folder& f) {
            f.fifo("key.ect");
            f.file("data.ect", kData);
        },
        2, "#error2\r\n"},
    {"KeyLinkedOutside",
        [](const Folder& f) {
            f.linkOutside("key.ect");
            f.file("data.ect", kData);
        },
        2, "#error2\r\n"},
};

class HostileFolder : public quillmark::testing::EngineFolder, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override
    {
        EngineFolder::SetUp();
        m_outside = m_folder.string() + "-outside";
        fs::create_directories(m_outside);
        std::ofstream(m_outside / "document", std::ios::binary) << kDocument;
        ::chmod((m_outside / "document").c_str(), 0644);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_outside, ignored);
        EngineFolder::TearDown();
    }

    // Runs the engine in the folder, with no arguments and no console, and
    // returns its exit status. Past a generous deadline it is killed and
    // kKilled returned, so that an engine waiting on a FIFO fails the test
    // instead of hanging it.
    int runEngineWithDeadline() const
    {
        const pid_t child = ::fork();
        if (child == 0) {
            const int nothing = ::open("/dev/null", O_RDWR);
            if (nothing < 0 || ::chdir(m_folder.c_str()) != 0)
                ::_exit(127);
            ::dup2(nothing, 0);
            ::dup2(nothing, 1);
            ::dup2(nothing, 2);
            ::execl(QUILLMARK_ENGINE_PATH, QUILLMARK_ENGINE_PATH, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (child < 0)
            return kKilled;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int status = 0;
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                return kKilled;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : kKilled;
    }

    fs::path m_outside;
};

// The run ends with the result or code it would give for a missing file;
// message.ect is a fresh owner-only file of the folder; the file outside keeps
// its content and its mode.
TEST_P(HostileFolder, EndsAndWritesNothingOutside)
{
    const fs::path document = m_outside / "document";
    GetParam().prepare(Folder{m_folder, document});
    EXPECT_EQ(runEngineWithDeadline(), GetParam().exitStatus);

    struct stat message {};
    ASSERT_EQ(::lstat((m_folder / "message.ect").c_str(), &message), 0);
    ASSERT_TRUE(S_ISREG(message.st_mode)); // and not read when it is a FIFO
    EXPECT_EQ(message.st_nlink, 1u);
    EXPECT_EQ(message.st_mode & 0777, 0600u);
    EXPECT_EQ(read("message.ect"), GetParam().message);

    std::ifstream in(document, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kDocument);
    struct stat outside {};
    ASSERT_EQ(::stat(document.c_str(), &outside), 0);
    EXPECT_EQ(outside.st_mode & 0777, 0644u);
}

INSTANTIATE_TEST_SUITE_P(Names, HostileFolder, ::testing::ValuesIn(kRows),
    [](const ::testing::TestParamInfo<Row>& row) { return std::string(row.param.name); });

} // namespace

#endif
