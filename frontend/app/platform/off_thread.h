#pragma once

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace quillmark::frontend {

// The one way the window program works off the window's thread: a piece of
// work on a thread of its own, its answer taken on the window's.
//
// What runs where. start() runs `work` on a thread made for it alone
// (QThread::create). The work touches no widget and no object of the window's
// thread: it reads what it was given and makes its answer, the value it
// returns. It is given a stop flag, which it may read between two pieces of
// its work to end early. Its answer is handed to `take` on the thread this
// object lives in (the window's), on a later turn of that thread's event loop,
// once.
//
// Who waits. While the work runs, nobody: start() and drop() return at once.
// wait() waits for one piece of work and hands its answer to `take` at once,
// for a caller that needs it now (a job started while its input is still
// being made ready); waitForAll() waits for all of them so. The destructor
// sets every stop flag and waits for every thread still running, so a piece of
// work must either be short or read its flag; no answer is taken after it.
//
// How a dropped answer is ignored. drop() sets the work's stop flag and
// forgets its `take`: the work runs on to its end or its flag, and what it
// returns is destroyed unseen. Dropped or not, a piece of work counts as
// running (isRunning()) until its thread has ended; allEnded() comes on the
// window's thread each time the last one has, after the last answer taken.
class OffThread final : public QObject {
    Q_OBJECT

public:
    using Stop = std::atomic<bool>;
    // A piece of work's number, never 0 and never used again.
    using Id = quint64;

    OffThread() = default;
    ~OffThread() override;
    OffThread(const OffThread&) = delete;
    OffThread& operator=(const OffThread&) = delete;

    // Runs `work` (called with a `const Stop&`, or with nothing) on a thread
    // of its own; then hands what it returned to `take` (called with that, or
    // with nothing for work that returns nothing) on this object's thread.
    template <typename Work, typename Take> Id start(Work work, Take take);
    // Sets the stop flag of the work `id` and forgets its `take`; returns at
    // once. An id that has ended, or 0, is let be.
    void drop(Id id);
    // Waits for the work `id` to end and, unless it was dropped, hands its
    // answer to `take` now. True when the answer was taken here.
    bool wait(Id id);
    void waitForAll();
    // Whether the thread of any piece of work, dropped or not, still runs or
    // has not yet been heard of as ended.
    bool isRunning() const { return !m_works.empty(); }

signals:
    // The last piece of work that was running has ended.
    void allEnded();

private:
    struct Running {
        Id id;
        std::unique_ptr<QThread> thread;
        std::shared_ptr<Stop> stop;
        std::function<void()> take; // empty once dropped
    };

    Id begin(std::function<void(const Stop&)> run, std::function<void()> take);
    void ended(Id id);
    // Takes the work `id` out of the list once its thread has ended, and hands
    // its answer on unless it was dropped.
    void close(std::vector<Running>::iterator work);

    std::vector<Running> m_works;
    Id m_last = 0;
};

template <typename Work, typename Take> OffThread::Id OffThread::start(Work work, Take take)
{
    auto run = [work = std::move(work)](const Stop& stop) mutable {
        if constexpr (std::is_invocable_v<Work&, const Stop&>)
            return work(stop);
        else
            return work();
    };
    using Answer = std::invoke_result_t<decltype(run)&, const Stop&>;
    if constexpr (std::is_void_v<Answer>) {
        return begin(std::move(run), std::move(take));
    } else {
        // Written by the work's thread before it ends, read by this one after.
        auto answer = std::make_shared<std::optional<Answer>>();
        return begin([answer, run = std::move(run)](const Stop& stop) mutable { answer->emplace(run(stop)); },
            [answer, take = std::move(take)]() mutable { take(std::move(**answer)); });
    }
}

} // namespace quillmark::frontend
