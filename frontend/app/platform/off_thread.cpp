#include "platform/off_thread.h"

#include <QThread>

#include <algorithm>

namespace quillmark::frontend {

OffThread::~OffThread()
{
    for (const Running& work : m_works)
        work.stop->store(true, std::memory_order_relaxed);
    // The answers posted to this object go with it.
    for (const Running& work : m_works)
        work.thread->wait();
}

OffThread::Id OffThread::begin(std::function<void(const Stop&)> run, std::function<void()> take)
{
    const Id id = ++m_last;
    auto stop = std::make_shared<Stop>(false);
    std::unique_ptr<QThread> thread(QThread::create([stop, run = std::move(run)] { run(*stop); }));
    // Emitted on the work's own thread once `run` has returned; heard on this
    // object's thread, in order after anything the work posted before it.
    connect(
        thread.get(), &QThread::finished, this, [this, id] { ended(id); }, Qt::QueuedConnection);
    QThread& started = *thread;
    m_works.push_back({id, std::move(thread), std::move(stop), std::move(take)});
    started.start();
    return id;
}

void OffThread::drop(Id id)
{
    const auto work = std::find_if(m_works.begin(), m_works.end(), [id](const Running& each) { return each.id == id; });
    if (work == m_works.end())
        return;
    work->stop->store(true, std::memory_order_relaxed);
    work->take = nullptr;
}

bool OffThread::wait(Id id)
{
    const auto work = std::find_if(m_works.begin(), m_works.end(), [id](const Running& each) { return each.id == id; });
    if (work == m_works.end())
        return false;
    work->thread->wait();
    const bool taken = static_cast<bool>(work->take);
    close(work);
    return taken;
}

void OffThread::waitForAll()
{
    while (!m_works.empty())
        static_cast<void>(wait(m_works.front().id));
}

void OffThread::ended(Id id)
{
    const auto work = std::find_if(m_works.begin(), m_works.end(), [id](const Running& each) { return each.id == id; });
    // Already taken by wait().
    if (work == m_works.end())
        return;
    // Its function has returned: what is left of the thread is its own end.
    work->thread->wait();
    close(work);
}

void OffThread::close(std::vector<Running>::iterator work)
{
    // Out of the list before its answer is taken: `take` may start or drop work.
    const std::function<void()> take = std::move(work->take);
    const std::unique_ptr<QThread> thread = std::move(work->thread);
    m_works.erase(work);
    if (take)
        take();
    if (m_works.empty())
        emit allEnded();
}

} // namespace quillmark::frontend
