#include "job/result_load.h"

#include <utility>

namespace quillmark::frontend {

ResultLoad::ResultLoad()
{
    connect(&m_readers, &OffThread::allEnded, this, &ResultLoad::readersEnded);
}

// Each reader still running stops at its next piece and wipes; their
// answers, posted to m_readers, go with it.
ResultLoad::~ResultLoad() = default;

void ResultLoad::start(Collect collect, Answer answer)
{
    drop();
    m_answer = std::move(answer);
    m_current = m_readers.start([collect = std::move(collect)](const OffThread::Stop& stop) { return collect(stop); },
        [this](Collected collected) {
            m_current = 0;
            if (auto taken = std::exchange(m_answer, nullptr))
                taken(std::move(collected));
        });
}

void ResultLoad::drop()
{
    if (m_current == 0)
        return;
    m_readers.drop(std::exchange(m_current, 0));
    if (auto answer = std::exchange(m_answer, nullptr))
        answer(std::nullopt);
}

bool ResultLoad::readerRunning() const
{
    return m_readers.isRunning();
}

} // namespace quillmark::frontend
