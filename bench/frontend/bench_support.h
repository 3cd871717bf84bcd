#pragma once

// What the front-end benchmarks share: clocks and memory figures, the
// results they load, a watch on the event loop, and a window in a temporary
// program folder (the tests' own fixture). Nothing here asserts a time.

#include "quillmark/transfer_files.h"
#include "test_support.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <vector>

namespace quillmark::frontend::bench {

double milliseconds(qint64 nanoseconds);
double median(std::vector<double> values);
// CLOCK_MONOTONIC on Linux: one clock for every process, so a child's
// reading compares with its parent's.
std::int64_t steadyNanoseconds();
// The processor time this thread has used: what it did itself, apart from
// the time others had the processor.
qint64 threadCpuNanoseconds();

// The peak resident set of this process (VmHWM rather than getrusage()'s
// ru_maxrss: Linux carries ru_maxrss over an exec, so in a child started by
// a benchmark it would report the parent's size at the fork), in KiB.
long peakResidentKiB();
long residentKiB();
// Sets the peak back to the resident set now, where the kernel allows it;
// false where it does not.
bool resetPeakResident();

// Lets the event loop run for a while: queued paints and layouts happen.
void settle(int ms);

// Ordinary text of `size` bytes: lines of at most 70 characters, CR LF ends,
// as the engine writes a decoded message.
QByteArray plainText(qsizetype size);
// An encoding result of about `size` bytes with the key "k": one line of
// numbers, each followed by a blank, as the engine writes it.
QByteArray numbers(qsizetype size);
// A rich-text document of about `size` bytes: a font and a colour table, and
// paragraphs of words with bold, italic and coloured runs.
QByteArray rtfDocument(qsizetype size);
QString sizeName(qsizetype size);

// Ticks every millisecond and keeps every gap between ticks longer than a
// few milliseconds, with when it happened and how much of it this thread was
// busy: on a loaded machine a gap is also time the thread waited for a
// processor, which no change of the window's code would shorten.
class GapMonitor {
public:
    struct Gap {
        qint64 from;
        qint64 to;
        qint64 busy;
    };

    explicit GapMonitor(const QElapsedTimer& clock);
    void start();
    void stop() { m_timer.stop(); }
    const std::vector<Gap>& gaps() const { return m_gaps; }
    // The longest gap, or the longest that ended after `since`.
    qint64 largest(qint64 since = -1) const;
    qint64 largestBusy(qint64 since = -1) const;

private:
    const QElapsedTimer& m_clock;
    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_lastCpu = 0;
    std::vector<Gap> m_gaps;
};

// Notes when a timer delivers its tick, before its owner handles it.
class TickWatch final : public QObject {
public:
    TickWatch(const QElapsedTimer& clock, qint64& at) : m_clock(clock), m_at(at) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override;

private:
    const QElapsedTimer& m_clock;
    qint64& m_at;
};

// The main window in a temporary program folder, shown and active; with the
// built engine copied in and started for real when asked.
class Bench {
public:
    explicit Bench(bool withEngine = false);

    MainWindow& window() { return m_fixture.window(); }
    QString path() const { return m_fixture.folder.path(); }
    const test::ProgramFolder& folder() const { return m_fixture.folder; }
    void writeResult(const QByteArray& bytes);
    template <typename T> T* child(const char* name) { return m_fixture.child<T>(name); }

private:
    test::WindowFixture m_fixture;
};

// Runs this program again with `arguments` and returns the words of the first
// line of its output that starts with `tag`.
std::optional<QList<QByteArray>> childLine(const QStringList& arguments, const QByteArray& tag, int timeoutMs = 60000);

} // namespace quillmark::frontend::bench
