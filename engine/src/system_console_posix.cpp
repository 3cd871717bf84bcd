#include "quillmark/engine/system_console.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include "quillmark/engine/command_line.h"
#include "quillmark/engine/key_characters.h"
#include "quillmark/transfer_files.h"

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

// The signals that stop the process, after which it is continued.
bool stops(int signal)
{
    return signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU;
}

// Waits until the process's group is the terminal's foreground one: a job in
// the background is stopped, as the terminal stops one that would change its
// settings, and goes on once brought to the foreground. False when it cannot
// be (an orphaned group, which is not stopped, or a terminal that tells no
// group), with errno set.
bool waitForForeground(int tty)
{
    for (int tries = 0; tries < 100; ++tries) {
        const pid_t foreground = ::tcgetpgrp(tty);
        if (foreground < 0)
            return false;
        if (foreground == ::getpgrp())
            return true;
        struct sigaction stop {};
        struct sigaction previous {};
        stop.sa_handler = SIG_DFL;
        sigemptyset(&stop.sa_mask);
        ::sigaction(SIGTTOU, &stop, &previous);
        sigset_t one;
        sigset_t mask;
        sigemptyset(&one);
        sigaddset(&one, SIGTTOU);
        ::sigprocmask(SIG_UNBLOCK, &one, &mask);
        ::kill(0, SIGTTOU);
        ::sigprocmask(SIG_SETMASK, &mask, nullptr);
        ::sigaction(SIGTTOU, &previous, nullptr);
    }
    errno = EIO;
    return false;
}

bool writeAllTo(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A terminal read without blocking (QuietTerminal) whose output
            // is held (Ctrl+S): wait until it takes more.
            pollfd ready{fd, POLLOUT, 0};
            static_cast<void>(::poll(&ready, 1, -1));
            continue;
        }
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Echo off for the life of the object. The signals above are blocked
// meanwhile, and let in only while a byte is awaited, so that none can come
// between a look at what was caught and the wait: one that comes is acted on
// with the terminal put back first.
class QuietTerminal {
public:
    QuietTerminal(int tty, const termios& saved, std::string_view prompt) : m_tty(tty), m_saved(saved), m_prompt(prompt)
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
        // Read without blocking: a byte that pselect() saw may be gone by the
        // read (Ctrl+C flushes what was typed), and a read that blocked then
        // would wait with the signals blocked, for ever. The terminal was
        // opened by us, so the flag is on our own open file alone.
        m_flags = ::fcntl(m_tty, F_GETFL);
        if (m_flags >= 0)
            ::fcntl(m_tty, F_SETFL, m_flags | O_NONBLOCK);
    }
    ~QuietTerminal()
    {
        if (m_flags >= 0)
            ::fcntl(m_tty, F_SETFL, m_flags);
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
    // an error, 2 when the process was stopped and continued meanwhile: the
    // prompt was shown again, and what was typed before is to be dropped.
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
                if (signal != 0 && !passOn(signal))
                    return -1;
                if (stops(signal))
                    return 2;
                continue;
            }
            const ssize_t got = ::read(m_tty, &c, 1);
            if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            return got < 0 ? -1 : static_cast<int>(got);
        }
    }

    // Whether the terminal could be taken quietly and the prompt shown.
    bool begin()
    {
        if (!waitForForeground(m_tty))
            return false;
        quiet();
        return show();
    }

private:
    // The terminal as it was, then the signal acted on as it would have been
    // (the process ends or stops); a process that goes on, continued after a
    // stop, has echo off again once in the foreground, and the prompt shown
    // again. False when the terminal cannot be taken again.
    bool passOn(int signal)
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
        if (!waitForForeground(m_tty))
            return false;
        quiet();
        return !stops(signal) || show();
    }
    bool show() const { return writeAllTo(m_tty, m_prompt); }
    void quiet()
    {
        termios quiet = m_saved;
        // No echo, and no line editing of the terminal's (ICANON, IEXTEN),
        // whose line holds no more than 4,095 bytes: the line is edited as it
        // is read (TypedLine). ISIG stays: Ctrl+C and Ctrl+Z still signal.
        // TCSAFLUSH: what was typed before the prompt is not taken for the key.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | IEXTEN);
        quiet.c_cc[VMIN] = 1;
        quiet.c_cc[VTIME] = 0;
        ::tcsetattr(m_tty, TCSAFLUSH, &quiet);
        m_quiet = true;
    }
    // Only settings of ours are put back: a job that never had the terminal
    // leaves alone the settings another job gave it.
    void restore()
    {
        if (m_quiet)
            ::tcsetattr(m_tty, TCSANOW, &m_saved);
        m_quiet = false;
    }

    int m_tty;
    termios m_saved;
    std::string_view m_prompt;
    bool m_quiet = false;
    int m_flags = -1; // the terminal's file status flags before ours
    sigset_t m_mask{}; // the process's own, in which the signals come in
    std::array<struct sigaction, kSignals.size()> m_previous{};
};

// A line typed without the terminal's own line editing, edited with the
// terminal's characters for it: erase, word erase, kill, the next one taken
// as it is, and end of input at the start of the line.
class TypedLine {
public:
    enum class Step {
        More,
        LineEnd,
        EndOfInput,
    };

    TypedLine(const termios& settings, bool utf8) : m_cc(settings.c_cc), m_utf8(utf8) {}

    // Takes the next byte typed.
    Step take(char c)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (m_literal) {
            m_literal = false;
            keep(c);
            return Step::More;
        }
        if (byte == '\n' || byte == '\r')
            return Step::LineEnd;
        if (is(byte, VEOF))
            return m_line.empty() ? Step::EndOfInput : Step::More;
        if (is(byte, VERASE) || byte == '\b') {
            eraseCharacter();
        } else if (is(byte, VWERASE)) {
            while (!m_line.empty() && m_line.back() == ' ')
                eraseCharacter();
            while (!m_line.empty() && m_line.back() != ' ')
                eraseCharacter();
        } else if (is(byte, VKILL)) {
            m_line.clear();
        } else if (is(byte, VLNEXT)) {
            m_literal = true;
        } else {
            keep(c);
        }
        return Step::More;
    }

    void clear() { m_line.clear(); }
    const std::string& line() const { return m_line; }

private:
    // The bytes of a longest key in any character set, and then some; what
    // goes beyond is dropped.
    static constexpr std::size_t kMostKept = 4 * kLongestKey + 16;

    bool is(unsigned char byte, int which) const { return m_cc[which] != _POSIX_VDISABLE && byte == m_cc[which]; }
    void keep(char c)
    {
        if (m_line.size() < kMostKept)
            m_line += c;
    }
    void eraseCharacter()
    {
        // In UTF-8, a character's bytes after its first are 10xxxxxx.
        while (m_utf8 && !m_line.empty() && (static_cast<unsigned char>(m_line.back()) & 0xC0) == 0x80)
            m_line.pop_back();
        if (!m_line.empty())
            m_line.pop_back();
    }

    const cc_t* m_cc;
    bool m_utf8;
    bool m_literal = false;
    std::string m_line;
};

} // namespace

std::vector<std::filesystem::path> programArguments(int argc, char** argv)
{
    std::vector<std::filesystem::path> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

namespace {

// The locale's character set, which the terminal and the environment's
// values are in; the process's own locale is left as it is (the C locale's,
// whose reading of bytes the engine's is).
std::string localeCodeset()
{
    const locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr))
        return {};
    std::string codeset = ::nl_langinfo_l(CODESET, user);
    ::freelocale(user);
    return codeset;
}

// The name a signal that ends the process removes first (removeOnSignal).
char removedName[4096] = {};
volatile std::sig_atomic_t removing = 0;
constexpr std::array<int, 5> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ};

extern "C" void removeAndEnd(int signal)
{
    if (removing != 0)
        ::unlink(removedName);
    // SA_RESETHAND gave the default action back: the signal, now pending,
    // ends the process as soon as this returns.
    ::raise(signal);
}

} // namespace

void openClosedStandardStreams()
{
    // Each the other way round, as a closed one would have it: a read of
    // standard output or a write of standard input fails, rather than
    // reaching a file that was later opened under its number.
    for (const int fd : {0, 1, 2})
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF)
            static_cast<void>(::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY));
}

SystemConsole::SystemConsole() : m_codeset(localeCodeset())
{
}

std::optional<KeyText> SystemConsole::keyVariable()
{
    const char* value = std::getenv(kKeyVariable);
    if (value == nullptr)
        return std::nullopt;
    return keyInWindowCodePage(value, m_codeset.c_str());
}

TypedKey SystemConsole::askForKey(std::string_view prompt)
{
    TypedKey typed;
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0)
        return typed;
    termios saved{};
    if (::tcgetattr(tty, &saved) != 0) {
        ::close(tty);
        return typed;
    }
    const std::string& codeset = m_codeset;
    TypedLine typedLine(saved, codeset.empty() || codeset == "UTF-8" || codeset == "ANSI_X3.4-1968");
    int got = 0;
    int error = 0;
    {
        QuietTerminal quiet(tty, saved, prompt);
        if (!quiet.begin()) {
            got = -1;
            error = errno;
        } else {
            char c = 0;
            while ((got = quiet.readByte(c)) > 0) {
                if (got == 2) {
                    typedLine.clear();
                    continue;
                }
                const TypedLine::Step step = typedLine.take(c);
                if (step == TypedLine::Step::LineEnd)
                    break;
                if (step == TypedLine::Step::EndOfInput) {
                    got = 0;
                    break;
                }
            }
            error = errno;
        }
    }
    // Nothing echoed the line's end: what follows starts a line of its own.
    writeAllTo(tty, "\n");
    if (got == 0) {
        typed.outcome = TypedKey::Outcome::EndOfInput;
    } else if (got < 0) {
        typed.outcome = TypedKey::Outcome::ReadError;
        typed.error = error;
    } else {
        typed.outcome = TypedKey::Outcome::Typed;
        typed.key = keyInWindowCodePage(typedLine.line(), m_codeset.c_str());
    }
    ::close(tty);
    return typed;
}

void SystemConsole::removeOnSignal(const std::filesystem::path& temporary)
{
    sigset_t ours;
    sigset_t mask;
    sigemptyset(&ours);
    for (const int signal : kEndingSignals)
        sigaddset(&ours, signal);
    ::sigprocmask(SIG_BLOCK, &ours, &mask);
    removing = 0;
    const std::string& name = temporary.native();
    if (!name.empty() && name.size() < sizeof removedName) {
        std::memcpy(removedName, name.c_str(), name.size() + 1);
        removing = 1;
        if (!m_removing) {
            struct sigaction action {};
            action.sa_handler = removeAndEnd;
            action.sa_flags = static_cast<int>(SA_RESETHAND);
            sigfillset(&action.sa_mask);
            for (const int signal : kEndingSignals) {
                // A signal the process was started ignoring stays ignored.
                struct sigaction previous {};
                ::sigaction(signal, nullptr, &previous);
                if (previous.sa_handler != SIG_IGN)
                    ::sigaction(signal, &action, nullptr);
            }
            m_removing = true;
        }
    }
    ::sigprocmask(SIG_SETMASK, &mask, nullptr);
}

void SystemConsole::tell(std::string_view line)
{
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

} // namespace quillmark
