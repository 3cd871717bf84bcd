// The engine's command line where only POSIX can make the case: the key typed
// on a terminal (a pseudo-terminal the test drives), a full disk, standard
// input that cannot be read, symbolic links.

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

const std::string kData = "AB\r\n";
const std::string kEncoded = "8385 8514 1290 "; // with the key "A"

std::string fileAt(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

const BehaviourRow kPosixRows[] = {
    {"OutputToAFullDisk",
        [](const CommandFiles& f) {
            return command({"encode", f.put("in", kData), "/dev/full"}, std::nullopt, "A");
        },
        5, "", "writing '/dev/full' failed: No space left on device"},
    {"StandardInputIsAFolder",
        [](const CommandFiles& f) {
            std::filesystem::create_directory(f.path("folder"));
            return command({"encode"}, f.path("folder"), "A");
        },
        1, "", "reading standard input failed"},
    {"KeyFileThroughASymbolicLink",
        [](const CommandFiles& f) {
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
            std::filesystem::create_symlink(f.put("in", kData), f.path("link"));
            return command({"encode", f.path("in"), f.path("link")}, std::nullopt, "A");
        },
        5, "", "is the file being read", "", [](const CommandFiles& f) { EXPECT_EQ(fileAt(f.path("in")), kData); }},
};

INSTANTIATE_TEST_SUITE_P(Posix, CommandBehaviour, ::testing::ValuesIn(kPosixRows),
    [](const auto& test) { return std::string(test.param.name); });

// The engine on a pseudo-terminal that is its controlling terminal, its
// standard streams on files; the test types on the terminal's other side.
class TerminalKey : public quillmark::testing::CommandFolders {
protected:
    void SetUp() override
    {
        CommandFolders::SetUp();
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(m_master, 0);
        ASSERT_EQ(::grantpt(m_master), 0);
        ASSERT_EQ(::unlockpt(m_master), 0);
        m_terminalName = ::ptsname(m_master);
        // Held open here too, so that its settings can be read after the engine ends.
        m_terminal = ::open(m_terminalName.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(m_terminal, 0);
    }
    void TearDown() override
    {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        ::close(m_terminal);
        ::close(m_master);
        CommandFolders::TearDown();
    }

    void start(const std::vector<std::string>& arguments, const std::filesystem::path& input)
    {
        std::vector<std::string> texts{QUILLMARK_ENGINE_PATH};
        texts.insert(texts.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        const std::string inputName = input.string();
        const std::string outputName = (files() / "stdout").string();
        const std::string errorsName = (files() / "stderr").string();
        const std::string workName = work().string();
        ::unsetenv("QUILLMARK_KEY");
        m_child = ::fork();
        if (m_child == 0) {
            // A new session, whose first terminal opened becomes its controlling one.
            ::setsid();
            const int tty = ::open(m_terminalName.c_str(), O_RDWR);
            const int in = ::open(inputName.c_str(), O_RDONLY);
            const int out = ::open(outputName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open(errorsName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (tty < 0 || in < 0 || out < 0 || err < 0 || ::chdir(workName.c_str()) != 0)
                ::_exit(127);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(err, 2);
            ::execv(QUILLMARK_ENGINE_PATH, argv.data());
            ::_exit(127);
        }
        ASSERT_GT(m_child, 0);
    }

    // Takes what the engine showed on the terminal within `milliseconds`;
    // false when it showed nothing.
    bool takeShown(int milliseconds)
    {
        pollfd ready{m_master, POLLIN, 0};
        if (::poll(&ready, 1, milliseconds) <= 0)
            return false;
        char buffer[256];
        const ssize_t got = ::read(m_master, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        m_shown.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    // Reads what the engine shows on the terminal until it shows `text`, or
    // for at most ten seconds; returns all it showed.
    std::string readUntil(const std::string& text)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_shown.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline)
            takeShown(50);
        return m_shown;
    }

    void type(const std::string& text)
    {
        ASSERT_EQ(::write(m_master, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // The engine's end: its exit status, or 128 and the signal that ended it.
    int wait()
    {
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (::waitpid(m_child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline)
                return -1;
            takeShown(5); // keeps the terminal drained meanwhile
        }
        m_child = 0;
        while (takeShown(0)) {}
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    bool echoes() const
    {
        termios settings{};
        return ::tcgetattr(m_terminal, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
    }

    std::string output() const { return fileAt(files() / "stdout"); }

    int m_master = -1;
    int m_terminal = -1;
    std::string m_terminalName;
    pid_t m_child = 0;
    std::string m_shown;
};

TEST_F(TerminalKey, IsAskedForNotShownAndGivesTheKeyFilesResult)
{
    write(files() / "in", kData);
    ASSERT_TRUE(echoes());
    start({"encode"}, files() / "in");
    EXPECT_NE(readUntil("Key: ").find("Key: "), std::string::npos) << m_shown;
    type("A\n");
    readUntil("Key again: ");
    type("A\n");
    EXPECT_EQ(wait(), 0) << fileAt(files() / "stderr");
    EXPECT_EQ(output(), kEncoded);
    // Each prompt, then the line end alone: the key itself never showed.
    EXPECT_EQ(m_shown.substr(m_shown.find("Key: ")), "Key: \r\nKey again: \r\n");
    EXPECT_TRUE(echoes());
    EXPECT_TRUE(std::filesystem::is_empty(work()));
}

TEST_F(TerminalKey, ComesAfterTheKeyFileAndTheVariable)
{
    write(files() / "in", kData);
    write(files() / "key", "A\n");
    start({"encode", "--key-file", (files() / "key").string()}, files() / "in");
    EXPECT_EQ(wait(), 0) << fileAt(files() / "stderr");
    EXPECT_EQ(m_shown.find("Key: "), std::string::npos);
    EXPECT_EQ(output(), kEncoded);
}

TEST_F(TerminalKey, NothingTypedIsAnEmptyKey)
{
    write(files() / "in", kData);
    start({"decode"}, files() / "in");
    readUntil("Key: ");
    type("\n");
    EXPECT_EQ(wait(), 4);
    EXPECT_EQ(output(), "");
    EXPECT_TRUE(echoes());
}

// Interrupted while the key is typed, the engine ends by the signal, and the
// terminal shows what is typed again.
TEST_F(TerminalKey, InterruptedEchoesAgain)
{
    write(files() / "in", kData);
    start({"encode"}, files() / "in");
    readUntil("Key: ");
    ASSERT_FALSE(echoes());
    type("sec");
    type("\x03"); // Ctrl+C: SIGINT from the terminal
    EXPECT_EQ(wait(), 128 + SIGINT);
    EXPECT_TRUE(echoes());
    EXPECT_EQ(output(), "");
}

} // namespace
