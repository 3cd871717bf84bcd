#include "platform/end_requests.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace quillmark::frontend {

namespace {

constexpr std::array kEndSignals{SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// The pipe's end that the handler writes to; a handler may do little more.
volatile std::sig_atomic_t g_wakeUp = -1;

extern "C" void onEndSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request.
    static_cast<void>(::write(g_wakeUp, &byte, 1));
    errno = saved;
}

void handleEndSignals(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kEndSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace

struct EndRequests::Watch {
    std::array<int, 2> pipe{-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
};

EndRequests::EndRequests() : m_watch(std::make_unique<Watch>())
{
    if (::pipe2(m_watch->pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_wakeUp = m_watch->pipe[1];
    m_watch->notifier = std::make_unique<QSocketNotifier>(m_watch->pipe[0], QSocketNotifier::Read);
    connect(m_watch->notifier.get(), &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(m_watch->pipe[0], bytes, sizeof bytes) > 0) {}
        // The handlers stay while the program ends: a logout sends SIGTERM
        // and SIGHUP together, and `timeout` or a process group's kill sends
        // a signal twice; the default action of the second would cut the
        // wipe and the settings' write short.
        emit endRequested();
    });
    handleEndSignals(onEndSignal);
}

EndRequests::~EndRequests()
{
    if (m_watch->pipe[0] < 0)
        return;
    handleEndSignals(SIG_DFL);
    g_wakeUp = -1;
    m_watch->notifier.reset();
    for (int descriptor : m_watch->pipe)
        ::close(descriptor);
}

} // namespace quillmark::frontend
