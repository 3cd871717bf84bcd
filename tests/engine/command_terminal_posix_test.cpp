// The engine's command line on a terminal, a pseudo-terminal the test drives:
// the key typed there, the prompt in a job that is stopped and continued or
// started in the background, text typed as INPUT.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "command_process.h"
#include "run_model.h"

namespace {

const std::string kData = "AB\r\n";
const std::string kEncoded = "8385 8514 1290 "; // with the key "A"

std::string fileAt(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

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
        if (m_reports >= 0)
            ::close(m_reports);
        CommandFolders::TearDown();
    }

    // How the engine is started on the terminal.
    enum class Start {
        Alone, // the leader of a session of its own, the terminal's foreground
        ForegroundJob, // in a job of a session whose leader acts as a shell
        BackgroundJob, // the same, in the background
    };

    // Starts the engine with `input` as its standard input (the terminal
    // itself when empty). As a job, the session's leader acts as a shell with
    // job control does: it waits for the engine, and when the engine stops, it
    // tells the test (report()) and, as `fg` does, gives it the terminal and
    // continues it.
    void start(const std::vector<std::string>& arguments, const std::filesystem::path& input, Start how = Start::Alone)
    {
        std::vector<std::string> texts{QUILLMARK_ENGINE_PATH};
        texts.insert(texts.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        const std::string inputName = input.empty() ? m_terminalName : input.string();
        const std::string outputName = (files() / "stdout").string();
        const std::string errorsName = (files() / "stderr").string();
        const std::string workName = work().string();
        ::unsetenv("QUILLMARK_KEY");
        // The terminal's characters, whatever the test's own locale.
        ::setenv("LC_ALL", "C.UTF-8", 1);
        int reports[2];
        ASSERT_EQ(::pipe(reports), 0);
        m_child = ::fork();
        if (m_child == 0) {
            ::close(reports[0]);
            // A new session, whose first terminal opened becomes its controlling one.
            ::setsid();
            const int tty = ::open(m_terminalName.c_str(), O_RDWR);
            if (tty < 0 || ::chdir(workName.c_str()) != 0)
                ::_exit(127);
            const auto engine = [&] {
                const int in = ::open(inputName.c_str(), O_RDONLY);
                const int out = ::open(outputName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                const int err = ::open(errorsName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (in < 0 || out < 0 || err < 0)
                    ::_exit(127);
                ::dup2(in, 0);
                ::dup2(out, 1);
                ::dup2(err, 2);
                ::execv(QUILLMARK_ENGINE_PATH, argv.data());
                ::_exit(127);
            };
            if (how == Start::Alone)
                engine();
            // A shell ignores the signals of job control for itself.
            for (const int signal : {SIGTTOU, SIGTTIN, SIGTSTP})
                ::signal(signal, SIG_IGN);
            const pid_t job = ::fork();
            if (job == 0) {
                ::setpgid(0, 0);
                if (how == Start::ForegroundJob)
                    ::tcsetpgrp(tty, ::getpgrp());
                for (const int signal : {SIGTTOU, SIGTTIN, SIGTSTP})
                    ::signal(signal, SIG_DFL);
                engine();
            }
            ::setpgid(job, job);
            int status = 0;
            while (::waitpid(job, &status, WUNTRACED) == job && WIFSTOPPED(status)) {
                termios settings{};
                const int report[2]
                    = {WSTOPSIG(status), ::tcgetattr(tty, &settings) == 0 && (settings.c_lflag & ECHO) != 0 ? 1 : 0};
                if (::write(reports[1], report, sizeof report) != sizeof report)
                    ::_exit(127);
                ::tcsetpgrp(tty, job);
                ::kill(-job, SIGCONT);
            }
            ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
        ::close(reports[1]);
        m_reports = reports[0];
        ASSERT_GT(m_child, 0);
    }

    // A stop of the engine: the signal that stopped it, and whether the
    // terminal echoed at that moment. Nothing when the engine ended first or
    // did not stop within ten seconds.
    struct Stop {
        int signal;
        bool echoed;
    };
    std::optional<Stop> report()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd ready{m_reports, POLLIN, 0};
            if (::poll(&ready, 1, 50) > 0) {
                int got[2] = {};
                if (::read(m_reports, got, sizeof got) != sizeof got)
                    return std::nullopt;
                return Stop{got[0], got[1] != 0};
            }
            takeShown(0);
        }
        return std::nullopt;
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
    std::string errors() const { return fileAt(files() / "stderr"); }

    static std::size_t count(const std::string& text, const std::string& part)
    {
        std::size_t found = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++found;
        return found;
    }

    int m_master = -1;
    int m_terminal = -1;
    std::string m_terminalName;
    pid_t m_child = 0;
    int m_reports = -1;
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

// Started in the background, the prompt stops the job before it touches the
// terminal, and asks once the job is brought to the foreground.
TEST_F(TerminalKey, InTheBackgroundStopsUntilBroughtToTheForeground)
{
    write(files() / "in", kEncoded);
    ASSERT_TRUE(echoes());
    start({"decode"}, files() / "in", Start::BackgroundJob);
    const std::optional<Stop> stop = report();
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->signal, SIGTTOU);
    EXPECT_TRUE(stop->echoed) << "the terminal was changed from the background";
    readUntil("Key: ");
    type("A\n");
    EXPECT_EQ(wait(), 0) << errors();
    EXPECT_EQ(count(m_shown, "Key: "), 1u) << m_shown;
    EXPECT_EQ(output(), kData);
    EXPECT_TRUE(echoes());
}

// Ctrl+Z at the prompt gives the shell the terminal as it was; after `fg` the
// prompt shows again, and what was typed before the stop is dropped.
TEST_F(TerminalKey, StoppedAndContinuedAsksAgain)
{
    write(files() / "in", kEncoded);
    start({"decode"}, files() / "in", Start::ForegroundJob);
    readUntil("Key: ");
    type("xyz");
    type("\x1a"); // Ctrl+Z: SIGTSTP from the terminal
    const std::optional<Stop> stop = report();
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->signal, SIGTSTP);
    EXPECT_TRUE(stop->echoed) << "the terminal stayed without echo while stopped";
    const std::string shown = readUntil("Key: Key: ");
    EXPECT_EQ(count(shown, "Key: "), 2u) << shown;
    type("A\n");
    EXPECT_EQ(wait(), 0) << errors();
    EXPECT_EQ(output(), kData);
    EXPECT_TRUE(echoes());
}

TEST_F(TerminalKey, EndOfInputAtThePromptIsAFailureOnALineOfItsOwn)
{
    write(files() / "in", kEncoded);
    start({"decode"}, files() / "in");
    readUntil("Key: ");
    type("\x04"); // Ctrl+D
    EXPECT_EQ(wait(), 2);
    EXPECT_EQ(m_shown.substr(m_shown.find("Key: ")), "Key: \r\n");
    EXPECT_EQ(errors(), "Quillmark: no key: the terminal's input ended before a key was typed\n");
    EXPECT_EQ(output(), "");
    EXPECT_TRUE(echoes());
}

// Typed in a UTF-8 terminal, the key gives the numbers the window gives for
// it: "He" with the key "cl\xE9\x80" of Windows-1252.
TEST_F(TerminalKey, TypedCharactersGiveTheWindowsNumbers)
{
    write(files() / "in", "He");
    start({"encode"}, files() / "in");
    readUntil("Key: ");
    type("cl\xC3\xA9\xE2\x82\xAC\n");
    readUntil("Key again: ");
    type("cl\xC3\xA9\xE2\x82\xAC\n");
    EXPECT_EQ(wait(), 0) << errors();
    EXPECT_EQ(output(), "15552 21816 ");
    EXPECT_EQ(errors(), "");
}

TEST_F(TerminalKey, TwoDifferentKeysEncodeNothing)
{
    write(files() / "in", kData);
    start({"encode", "-", (files() / "out").string()}, files() / "in");
    readUntil("Key: ");
    type("A\n");
    readUntil("Key again: ");
    type("B\n");
    EXPECT_EQ(wait(), 2);
    EXPECT_EQ(errors(), "Quillmark: the two keys typed differ: nothing was encoded\n");
    EXPECT_FALSE(std::filesystem::exists(files() / "out"));
}

// Text typed on the terminal ends at the first end of input: nothing typed
// after it is read.
TEST_F(TerminalKey, OneEndOfInputEndsTypedText)
{
    write(files() / "key", "A\n");
    start({"decode", "--key-file", (files() / "key").string()}, {});
    takeShown(200);
    type("8385 8514\n");
    type("\x04");
    type("8385\n");
    type("\x04");
    EXPECT_EQ(wait(), 0) << errors();
    EXPECT_EQ(output(), "AB");
}

// The line is edited as the terminal would edit it, and may be longer than
// the terminal's own line of 4,095 bytes.
struct TypedRow {
    const char* name;
    std::string typed; // up to the line end
    std::string key;
};

void PrintTo(const TypedRow& row, std::ostream* out)
{
    *out << row.name;
}

class TypedKeys : public TerminalKey, public ::testing::WithParamInterface<TypedRow> {};

TEST_P(TypedKeys, AreEditedAsTheTerminalEdits)
{
    write(files() / "in", kData);
    start({"encode"}, files() / "in");
    for (const char* prompt : {"Key: ", "Key again: "}) {
        readUntil(prompt);
        type(GetParam().typed + "\n");
    }
    EXPECT_EQ(wait(), 0) << errors();
    EXPECT_EQ(output(), quillmark::testing::modelEncode(kData, quillmark::testing::modelDigest(GetParam().key)));
}

INSTANTIATE_TEST_SUITE_P(Lines, TypedKeys,
    ::testing::Values(TypedRow{"Erase", "AX\x7f", "A"}, TypedRow{"EraseAWholeCharacter", "A\xC3\xA9\x7f", "A"},
        TypedRow{"Kill",
            "zz\x15"
            "A",
            "A"},
        TypedRow{"WordErase", "A wo\x17rd", "A rd"}, TypedRow{"Literal", "A\x16\x7f", "A\x7f"},
        TypedRow{"LongerThanTheTerminalsLine", std::string(5000, 'k'), std::string(5000, 'k')}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
