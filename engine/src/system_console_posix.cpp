#include "quillmark/engine/system_console.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

namespace quillmark {

namespace {

// The signals during which the terminal must not stay without echo: those
// that end the process, and those that stop it (its shell then takes the
// terminal as it is).
constexpr std::array<int, 7> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU};

volatile std::sig_atomic_t caught = 0;

extern "C" void noteSignal(int signal)
{
    caught = signal;
}

// Echo off for the life of the object. The signals above are blocked
// meanwhile, and let in only while a byte is awaited, so that none can come
// between a look at what was caught and the wait: one that comes is acted on
// with the terminal put back first.
class QuietTerminal {
public:
    QuietTerminal(int tty, const termios& saved) : m_tty(tty), m_saved(saved)
    {
        sigset_t ours;
        sigemptyset(&ours);
        for (const int signal : kSignals)
            sigaddset(&ours, signal);
        ::sigprocmask(SIG_BLOCK, &ours, &m_mask);
        struct sigaction action {};
        action.sa_handler = noteSignal;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &action, &m_previous[i]);
        quiet();
    }
    ~QuietTerminal()
    {
        restore();
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &m_previous[i], nullptr);
        // A signal that came since the last wait is acted on now, as it
        // would have been without us.
        ::sigprocmask(SIG_SETMASK, &m_mask, nullptr);
    }
    QuietTerminal(const QuietTerminal&) = delete;
    QuietTerminal& operator=(const QuietTerminal&) = delete;

    // The next byte typed: 1 with it in `c`, 0 at the terminal's end, -1 on
    // an error.
    int readByte(char& c)
    {
        for (;;) {
            fd_set ready;
            FD_ZERO(&ready);
            FD_SET(m_tty, &ready);
            if (::pselect(m_tty + 1, &ready, nullptr, nullptr, nullptr, &m_mask) < 0) {
                if (errno != EINTR)
                    return -1;
                const int signal = caught;
                caught = 0;
                if (signal != 0)
                    passOn(signal);
                continue;
            }
            const ssize_t got = ::read(m_tty, &c, 1);
            if (got < 0 && errno == EINTR)
                continue;
            return got < 0 ? -1 : static_cast<int>(got);
        }
    }

private:
    // The terminal as it was, then the signal acted on as it would have been
    // (the process ends or stops); a process that goes on, continued after a
    // stop, has echo off again.
    void passOn(int signal)
    {
        restore();
        std::size_t index = 0;
        while (kSignals[index] != signal)
            ++index;
        struct sigaction ours {};
        ::sigaction(signal, &m_previous[index], &ours);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signal);
        ::raise(signal);
        ::sigprocmask(SIG_UNBLOCK, &one, nullptr);
        ::sigprocmask(SIG_BLOCK, &one, nullptr);
        ::sigaction(signal, &ours, nullptr);
        quiet();
    }
    void quiet()
    {
        termios quiet = m_saved;
        // ECHONL: the line end still shows, so that what follows starts on a
        // line of its own. TCSAFLUSH: what was typed before the prompt is not
        // taken for the key.
        quiet.c_lflag = (quiet.c_lflag & ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK)) | ECHONL;
        ::tcsetattr(m_tty, TCSAFLUSH, &quiet);
    }
    void restore() { ::tcsetattr(m_tty, TCSANOW, &m_saved); }

    int m_tty;
    termios m_saved;
    sigset_t m_mask{}; // the process's own, in which the signals come in
    std::array<struct sigaction, kSignals.size()> m_previous{};
};

bool writeAllTo(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

std::vector<std::filesystem::path> programArguments(int argc, char** argv)
{
    std::vector<std::filesystem::path> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

SystemConsole::SystemConsole() = default;

std::optional<std::string> SystemConsole::variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

std::optional<std::string> SystemConsole::askForKey(std::string_view prompt)
{
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0)
        return std::nullopt;
    termios saved{};
    if (::tcgetattr(tty, &saved) != 0) {
        ::close(tty);
        return std::nullopt;
    }
    std::string key;
    {
        QuietTerminal quiet(tty, saved);
        writeAllTo(tty, prompt);
        char c = 0;
        while (quiet.readByte(c) == 1 && c != '\n')
            key += c;
    }
    ::close(tty);
    return key;
}

void SystemConsole::tell(std::string_view line)
{
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

} // namespace quillmark
