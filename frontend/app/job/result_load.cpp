#include "job/result_load.h"

#include <QThread>

#include <algorithm>
#include <utility>

namespace quillmark::frontend {

ResultLoad::~ResultLoad()
{
    for (const Reader& reader : m_readers)
        reader.stop->store(true, std::memory_order_relaxed);
    // Each stops at its next piece and wipes; their answers, posted to this
    // object, go with it.
    for (const Reader& reader : m_readers)
        reader.thread->wait();
}

void ResultLoad::start(Collect collect, Answer answer)
{
    drop();
    const quint64 load = ++m_last;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<QThread> thread(QThread::create([this, load, stop, collect = std::move(collect)] {
        Collected collected = collect(*stop);
        QMetaObject::invokeMethod(
            this, [this, load, collected = std::move(collected)]() mutable { answered(load, std::move(collected)); },
            Qt::QueuedConnection);
    }));
    // Emitted on the reader's thread after its answer was posted: comes after it.
    connect(
        thread.get(), &QThread::finished, this, [this, load] { ended(load); }, Qt::QueuedConnection);
    m_current = load;
    m_answer = std::move(answer);
    thread->start();
    m_readers.push_back({load, std::move(thread), std::move(stop)});
}

void ResultLoad::drop()
{
    if (m_current == 0)
        return;
    const auto reader = std::find_if(
        m_readers.begin(), m_readers.end(), [this](const Reader& each) { return each.load == m_current; });
    if (reader != m_readers.end())
        reader->stop->store(true, std::memory_order_relaxed);
    m_current = 0;
    if (auto answer = std::exchange(m_answer, nullptr))
        answer(std::nullopt);
}

bool ResultLoad::readerRunning() const
{
    return std::any_of(m_readers.cbegin(), m_readers.cend(), [](const Reader& each) { return !each.answered; });
}

void ResultLoad::answered(quint64 load, Collected collected)
{
    const auto reader
        = std::find_if(m_readers.begin(), m_readers.end(), [load](const Reader& each) { return each.load == load; });
    if (reader != m_readers.end())
        reader->answered = true;
    if (load == m_current) {
        m_current = 0;
        if (auto answer = std::exchange(m_answer, nullptr))
            answer(std::move(collected));
    }
    if (!readerRunning())
        emit readersEnded();
}

void ResultLoad::ended(quint64 load)
{
    const auto reader
        = std::find_if(m_readers.begin(), m_readers.end(), [load](const Reader& each) { return each.load == load; });
    if (reader == m_readers.end())
        return;
    // Its function has returned: what is left of the thread is its own end.
    reader->thread->wait();
    m_readers.erase(reader);
}

} // namespace quillmark::frontend
