/*
 * Detects readers of a FIFO by polling it from a background thread. The constructor makes the FIFO
 * and starts the thread, which tries a non-blocking open for writing about every 2 ms. A success
 * sets a flag that is never cleared, so opened() also reports readers long gone.
 */
#include "read_watch.h"

#include <QByteArray>
#include <QFile>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmark::frontend::test {

struct ReadWatch::State {
    QByteArray path;
    bool made = false;
    // Atomic because both threads use these two flags; path and made are set before the thread
    // starts.
    std::atomic<bool> stop{false};
    std::atomic<bool> opened{false};
    std::thread thread;
};

ReadWatch::ReadWatch(const QString& path) : m_state(std::make_unique<State>())
{
    State& state = *m_state;
    state.path = QFile::encodeName(path);
    state.made = ::mkfifo(state.path.constData(), 0600) == 0;
    state.thread = std::thread([&state] {
        while (!state.stop) {
            // Opening for writing without blocking succeeds only while a
            // reader has the FIFO open; closing it gives that reader the end.
            const int fd = ::open(state.path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                state.opened = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
}

ReadWatch::~ReadWatch()
{
    m_state->stop = true;
    // The thread uses the state by reference, so it must end before the state is freed.
    m_state->thread.join();
}

bool ReadWatch::made() const
{
    return m_state->made;
}

bool ReadWatch::opened() const
{
    return m_state->opened;
}

} // namespace quillmark::frontend::test
