#pragma once

#include "job/engine_job.h"
#include "platform/off_thread.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <optional>

namespace quillmark::frontend {

// A job's collection (EngineJob::collect) run off the window's thread
// (OffThread), its result answered once, as one value, on the window's thread.
//
// Dropping a load never waits for the disk: its reader is told to stop between
// two pieces of the file, and its late answer is ignored. The reader still
// wipes the transfer files when it stops, after its read, and then answers;
// until every reader, dropped or not, has answered, readerRunning() says so,
// so that JobRunner writes the next job's files only once readersEnded() has
// come, after those wipes. The destructor waits for the readers still
// running: each stops at its next piece.
class ResultLoad final : public QObject {
    Q_OBJECT

public:
    using Collect = std::function<Collected(const std::atomic<bool>& stop)>;
    // Called once per load: with the collection, or with nothing when the load
    // was dropped first (the call then comes from drop() or the next start()).
    using Answer = std::function<void(std::optional<Collected>)>;

    ResultLoad();
    ~ResultLoad() override;
    ResultLoad(const ResultLoad&) = delete;
    ResultLoad& operator=(const ResultLoad&) = delete;

    // Runs `collect` on a thread of its own, then, on a later turn of the
    // event loop, gives `answer` what it made. A load under way is dropped first.
    void start(Collect collect, Answer answer);
    // Drops the load under way, if any, and returns at once: its answer gets
    // nothing, now, and what its reader makes later is not taken.
    void drop();
    // Whether a load's answer is awaited.
    bool isLoading() const { return static_cast<bool>(m_answer); }
    // Whether a reader, of the load under way or of one dropped, still works
    // on the files: it has not yet answered, its wipe made.
    bool readerRunning() const;

signals:
    // The last reader that worked on the files has answered.
    void readersEnded();

private:
    // The reader of the load under way, and those of loads dropped that still run.
    OffThread m_readers;
    Answer m_answer;
    OffThread::Id m_current = 0; // the reader whose answer is awaited, 0 for none
};

} // namespace quillmark::frontend
