// Figures of the window program: how long it takes to show its window, how
// long the window spends loading a result, how much memory a large result
// costs, and how long the window stays unresponsive during a whole job.
//
//   frontend_bench [--runs N] [--only startup,load,memory,job]
//
// Everything runs in this process on whatever Qt platform is set (the script
// uses offscreen), except the start-up and memory figures, which each need a
// fresh process: this program starts itself again for them. Nothing here
// asserts a time; it prints figures.

#include "quillmark/frontend/dialogs.h"
#include "quillmark/frontend/main_window.h"
#include "quillmark/frontend/qt_platform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <ctime>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using quillmark::EngineMode;
using quillmark::frontend::Dialogs;
using quillmark::frontend::MainWindow;
using quillmark::frontend::QtPlatform;

// The boxes never show in a benchmark; nothing here opens them anyway.
class SilentDialogs final : public Dialogs {
public:
    void messageBox(QWidget*, const QString&, const QString&) override {}
    QString inputBox(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
};

double milliseconds(qint64 nanoseconds)
{
    return static_cast<double>(nanoseconds) / 1e6;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::int64_t steadyNanoseconds()
{
    // CLOCK_MONOTONIC on Linux: one clock for every process, so a child's
    // reading compares with its parent's.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A figure of this process's memory from the kernel's status of it, in KiB.
long statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The peak resident set of this program. VmHWM rather than getrusage()'s
// ru_maxrss: Linux carries ru_maxrss over an exec, so in a child started by
// this benchmark it would report the parent's size at the fork.
long peakResidentKiB()
{
    return statusKiB("VmHWM:");
}

long residentKiB()
{
    return statusKiB("VmRSS:");
}

// Lets the event loop run for a while: queued paints and layouts happen.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// ---- Inputs -----------------------------------------------------------------

// A fixed stream of ordinary words, the same on every run.
class Words {
public:
    QByteArray next()
    {
        static const char* const kWords[]
            = {"the", "of", "and", "to", "in", "is", "was", "that", "for", "it", "with", "as", "his", "on", "be", "at",
                "by", "had", "are", "but", "from", "or", "have", "an", "they", "which", "one", "you", "were", "her",
                "all", "she", "there", "would", "their", "we", "letter", "key", "number", "quill", "message", "river",
                "window", "paper", "light", "evening", "morning", "garden", "stone", "Tuesday"};
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        const auto index = static_cast<std::size_t>(m_state >> 33) % std::size(kWords);
        return QByteArray(kWords[index]);
    }

private:
    std::uint64_t m_state = 1;
};

// Ordinary text of `size` bytes: lines of at most 70 characters, CR LF ends,
// as the engine writes a decoded message.
QByteArray plainText(qsizetype size)
{
    Words words;
    QByteArray text;
    text.reserve(size + 80);
    qsizetype line = 0;
    while (text.size() < size) {
        const QByteArray word = words.next();
        if (line + word.size() > 70) {
            text.append("\r\n");
            line = 0;
        } else if (line > 0) {
            text.append(' ');
            ++line;
        }
        text.append(word);
        line += word.size();
    }
    text.truncate(size - 2);
    text.append("\r\n");
    return text;
}

// An encoding result of about `size` bytes: each character's product with the
// digest of the key "k" (171) and a blank, a line end counting as one
// character 10. Products of plain ASCII stay below a million, so there is no
// exponent form; the whole result is one line, as the engine writes it.
QByteArray numbers(qsizetype size)
{
    const QByteArray text = plainText(size / 5 + 16);
    QByteArray out;
    out.reserve(size + 16);
    for (qsizetype i = 0; i < text.size() && out.size() < size; ++i) {
        if (text[i] == '\r')
            continue;
        out.append(QByteArray::number(static_cast<int>(static_cast<unsigned char>(text[i])) * 171));
        out.append(' ');
    }
    return out;
}

// A rich-text document of about `size` bytes: a font and a colour table, and
// paragraphs of words with bold, italic and coloured runs.
QByteArray rtfDocument(qsizetype size)
{
    QByteArray doc = "{\\rtf1\\ansi\\ansicpg1252\\deff0"
                     "{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}"
                     "{\\colortbl;\\red0\\green0\\blue0;\\red192\\green0\\blue0;\\red0\\green96\\blue0;}"
                     "\\viewkind4\\uc1\\pard\\f0\\fs24 ";
    Words words;
    int paragraphWords = 0;
    int run = 0;
    while (doc.size() < size - 16) {
        switch (run++ % 9) {
        case 2:
            doc.append("{\\b " + words.next() + "}");
            break;
        case 5:
            doc.append("{\\i\\cf2 " + words.next() + " " + words.next() + "}");
            break;
        case 7:
            doc.append("{\\f1\\fs20\\cf3 " + words.next() + "}");
            break;
        default:
            doc.append(words.next());
            break;
        }
        if (++paragraphWords == 60) {
            doc.append("\\par\r\n");
            paragraphWords = 0;
        } else {
            doc.append(' ');
        }
    }
    doc.append("\\par\r\n}\r\n");
    return doc;
}

QString sizeName(qsizetype size)
{
    return size >= 1000000 ? QStringLiteral("%1 MB").arg(size / 1000000) : QStringLiteral("%1 kB").arg(size / 1000);
}

// ---- A window in a temporary program folder ---------------------------------

class Bench {
public:
    explicit Bench(bool withEngine = false)
    {
        if (withEngine) {
            const QString engine = m_folder.filePath(QStringLiteral("Quillmark"));
            if (!QFile::copy(QString::fromUtf8(QUILLMARK_ENGINE_FILE), engine)
                || !QFile::setPermissions(engine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
                qFatal("cannot copy the engine into %s", qPrintable(m_folder.path()));
        }
        m_window = std::make_unique<MainWindow>(m_folder.path(), m_platform, m_dialogs);
        m_window->show();
        m_window->activateWindow();
        settle(100);
    }

    MainWindow& window() { return *m_window; }
    QString path() const { return m_folder.path(); }

    void writeResult(const QByteArray& bytes)
    {
        QFile file(m_folder.filePath(QStringLiteral("message.ect")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write message.ect");
    }

    template <typename T> T* child(const char* name) { return m_window->findChild<T*>(QString::fromLatin1(name)); }

private:
    QTemporaryDir m_folder;
    QtPlatform m_platform;
    SilentDialogs m_dialogs;
    std::unique_ptr<MainWindow> m_window;
};

// ---- Loading a result -----------------------------------------------------

struct LoadFigures {
    double finish = 0; // the finish_engine_job() call
    double repaint = 0; // the window's repaint right after it
    qsizetype shown = 0;
};

LoadFigures measureLoad(Bench& bench, EngineMode mode, const QByteArray& result, int runs)
{
    std::vector<double> finish;
    std::vector<double> repaint;
    qsizetype shown = 0;
    QElapsedTimer clock;
    for (int run = 0; run < runs; ++run) {
        // Another result first, so that every run replaces a box of the same kind.
        bench.writeResult("1710 ");
        bench.window().finish_engine_job(mode);
        settle(20);

        bench.writeResult(result);
        clock.start();
        bench.window().finish_engine_job(mode);
        finish.push_back(milliseconds(clock.nsecsElapsed()));
        clock.start();
        bench.window().repaint();
        repaint.push_back(milliseconds(clock.nsecsElapsed()));
        shown = bench.child<QTextEdit>("Text1")->toPlainText().size();
        settle(20);
    }
    return {median(finish), median(repaint), shown};
}

void loadFigures(int runs)
{
    struct Case {
        const char* kind;
        EngineMode mode;
        qsizetype size;
    };
    const Case cases[] = {
        {"numbers", EngineMode::Encode, 1000},
        {"numbers", EngineMode::Encode, 100000},
        {"numbers", EngineMode::Encode, 1000000},
        {"text", EngineMode::Decode, 1000},
        {"text", EngineMode::Decode, 100000},
        {"text", EngineMode::Decode, 1000000},
        {"rtf", EngineMode::Decode, 100000},
    };
    std::printf("\n[load] finish_engine_job on a prepared message.ect, window shown; "
                "median of runs\n");
    std::printf("%-8s %-7s %8s %12s %12s %10s\n", "result", "size", "runs", "finish ms", "repaint ms", "chars");
    Bench bench;
    for (const Case& c : cases) {
        const QByteArray result = QByteArrayView(c.kind) == "numbers" ? numbers(c.size)
            : QByteArrayView(c.kind) == "text"                        ? plainText(c.size)
                                                                      : rtfDocument(c.size);
        const int caseRuns = c.size >= 1000000 ? std::max(3, runs / 2) : runs;
        const LoadFigures f = measureLoad(bench, c.mode, result, caseRuns);
        std::printf("%-8s %-7s %8d %12.2f %12.2f %10lld\n", c.kind, qPrintable(sizeName(result.size())), caseRuns,
            f.finish, f.repaint, static_cast<long long>(f.shown));
        std::fflush(stdout);
    }
}

// ---- The event loop during a whole job --------------------------------------

// The processor time this thread has used: what it did itself, apart from
// the time others had the processor.
qint64 threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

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

    explicit GapMonitor(const QElapsedTimer& clock) : m_clock(clock)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const qint64 cpu = threadCpuNanoseconds();
            if (now - m_last > 3'000'000)
                m_gaps.push_back({m_last, now, cpu - m_lastCpu});
            m_last = now;
            m_lastCpu = cpu;
        });
    }

    void start()
    {
        m_gaps.clear();
        m_last = m_clock.nsecsElapsed();
        m_lastCpu = threadCpuNanoseconds();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    const std::vector<Gap>& gaps() const { return m_gaps; }

    qint64 largest() const
    {
        qint64 most = 0;
        for (const Gap& gap : m_gaps)
            most = std::max(most, gap.to - gap.from);
        return most;
    }

private:
    const QElapsedTimer& m_clock;
    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_lastCpu = 0;
    std::vector<Gap> m_gaps;
};

// Notes when the job's timer delivers its tick, before the window handles it.
class TickWatch final : public QObject {
public:
    TickWatch(const QElapsedTimer& clock, qint64& at) : m_clock(clock), m_at(at) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            m_at = m_clock.nsecsElapsed();
        return false;
    }

private:
    const QElapsedTimer& m_clock;
    qint64& m_at;
};

enum Step {
    kStart,
    kWait,
    kFinish,
    kAfter,
    kStepCount
};
const char* const kStepNames[kStepCount]
    = {"start_engine_job", "engine and delay", "finish_engine_job", "repaint after"};
const char* const kStepShortNames[kStepCount] = {"start", "wait", "finish", "after"};

struct JobFigures {
    qint64 largestGap = 0;
    qint64 largestBusy = 0;
    int busiestStep = kStart;
    qint64 stepGap[kStepCount] = {};
    qint64 stepBusy[kStepCount] = {};
    qint64 stepTime[kStepCount] = {};
    qsizetype shown = 0;
};

// Runs one job through the window with the real engine, the event loop
// watched from before the start until well after the result is shown.
JobFigures measureJob(Bench& bench, EngineMode mode, const QString& input)
{
    const bool decode = mode == EngineMode::Decode;
    MainWindow& window = bench.window();
    auto* text3 = bench.child<QTextEdit>("Text3");
    auto* text1 = bench.child<QTextEdit>("Text1");
    auto* button = bench.child<QPushButton>(decode ? "Command1" : "Command2");
    auto* timer = bench.child<QTimer>(decode ? "td" : "te");
    // The input is pasted before the job; its own layout is no part of the job.
    text1->clear();
    text3->setPlainText(input);
    // The key typed last, the job started from the key field: the focus is
    // where a user's is when pressing Enter there.
    auto* key = bench.child<QLineEdit>("tkey");
    key->setText(QStringLiteral("k"));
    key->setFocus(Qt::OtherFocusReason);
    settle(300);

    QElapsedTimer clock;
    clock.start();
    qint64 bounds[kStepCount + 1] = {};
    TickWatch watch(clock, bounds[kFinish]);
    timer->installEventFilter(&watch);
    QEventLoop loop;
    const auto after = QObject::connect(timer, &QTimer::timeout, &loop, [&] {
        // Connected after the window's own slot, so this runs once the finish returned.
        bounds[kAfter] = clock.nsecsElapsed();
        QTimer::singleShot(500, &loop, &QEventLoop::quit);
    });
    GapMonitor monitor(clock);
    monitor.start();
    QTimer::singleShot(50, &loop, [&] {
        bounds[kStart] = clock.nsecsElapsed();
        window.start_engine_job(mode);
        bounds[kWait] = clock.nsecsElapsed();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit); // an engine that never ends
    loop.exec();
    monitor.stop();
    bounds[kStepCount] = clock.nsecsElapsed();
    QObject::disconnect(after);
    timer->removeEventFilter(&watch);

    JobFigures figures;
    figures.largestGap = monitor.largest();
    for (int step = 0; step < kStepCount; ++step)
        figures.stepTime[step] = bounds[step + 1] - bounds[step];
    // Each gap belongs to the step it overlaps most.
    for (const GapMonitor::Gap& gap : monitor.gaps()) {
        int owner = 0;
        qint64 most = -1;
        for (int step = 0; step < kStepCount; ++step) {
            const qint64 overlap = std::min(gap.to, bounds[step + 1]) - std::max(gap.from, bounds[step]);
            if (overlap > most) {
                most = overlap;
                owner = step;
            }
        }
        figures.stepGap[owner] = std::max(figures.stepGap[owner], gap.to - gap.from);
        figures.stepBusy[owner] = std::max(figures.stepBusy[owner], gap.busy);
        if (gap.busy > figures.largestBusy) {
            figures.largestBusy = gap.busy;
            figures.busiestStep = owner;
        }
    }
    figures.shown = button->isEnabled() ? text1->toPlainText().size() : -1;
    return figures;
}

// The input that makes a result of `result` bytes: for a decode job, the
// numbers the engine makes of that text with the key "k".
std::optional<QString> decodeInput(const QByteArray& result)
{
    QTemporaryDir scratch;
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(scratch.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QByteArray data = result;
    if (!data.endsWith("\r\n"))
        data.append("\r\n");
    data.append("\r\n"); // as the window writes data.ect
    if (!write("data.ect", data) || !write("key.ect", " 0 \r\nk\r\n"))
        return std::nullopt;
    QProcess engine;
    engine.setWorkingDirectory(scratch.path());
    engine.start(QString::fromUtf8(QUILLMARK_ENGINE_FILE), {});
    if (!engine.waitForFinished(60000) || engine.exitCode() != 0)
        return std::nullopt;
    QFile message(scratch.filePath(QStringLiteral("message.ect")));
    if (!message.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromLatin1(message.readAll());
}

// The largest gap of an idle window over the same span: the floor that the
// machine's own scheduling sets.
double idleGap(int ms)
{
    QElapsedTimer clock;
    clock.start();
    GapMonitor monitor(clock);
    monitor.start();
    settle(ms);
    monitor.stop();
    return milliseconds(monitor.largest());
}

void jobFigures(int runs)
{
    std::printf("\n[job] whole jobs with the real engine and the default delay, window shown; the "
                "event loop watched by a 1 ms timer. A gap is the time between two ticks, busy "
                "the part of it this thread was working; ms, median of runs (largest run in "
                "brackets)\n");
    Bench bench(true);
    const QByteArray richText = rtfDocument(100000);
    struct Case {
        const char* name;
        EngineMode mode;
        std::optional<QString> input;
    };
    // 100 kB of numbers come from about 17 kB of text.
    const QByteArray text17k = plainText(17500);
    Case cases[] = {
        {"encode, numbers 100 kB", EngineMode::Encode,
            QString::fromLatin1(text17k).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))},
        {"decode, text 100 kB", EngineMode::Decode, decodeInput(plainText(100000))},
        {"decode, rtf 100 kB", EngineMode::Decode, decodeInput(richText)},
    };
    std::printf("%-23s %7s %15s %22s", "job", "chars", "largest gap", "largest busy");
    for (const char* name : kStepNames)
        std::printf(" %18s", name);
    std::printf("\n%-23s %7s %15s %22s", "", "", "", "");
    for (int step = 0; step < kStepCount; ++step)
        std::printf(" %18s", step == kStart || step == kFinish ? "gap/busy (call)" : "gap/busy");
    std::printf("\n");
    double worstGap = 0;
    double worstBusy = 0;
    for (Case& c : cases) {
        if (!c.input) {
            std::printf("%-23s could not prepare the input with the engine\n", c.name);
            continue;
        }
        // The mode switch as a user makes it: it clears the boxes.
        bench.window()
            .findChild<QAction*>(c.mode == EngineMode::Decode ? QStringLiteral("decode") : QStringLiteral("encode"))
            ->trigger();
        std::vector<double> largest;
        std::vector<double> busiest;
        std::vector<double> stepGap[kStepCount];
        std::vector<double> stepBusy[kStepCount];
        std::vector<double> stepTime[kStepCount];
        qsizetype shown = 0;
        int busiestStep = kStart;
        for (int run = 0; run < runs; ++run) {
            const JobFigures f = measureJob(bench, c.mode, *c.input);
            largest.push_back(milliseconds(f.largestGap));
            if (busiest.empty() || milliseconds(f.largestBusy) > *std::max_element(busiest.begin(), busiest.end()))
                busiestStep = f.busiestStep;
            busiest.push_back(milliseconds(f.largestBusy));
            for (int step = 0; step < kStepCount; ++step) {
                stepGap[step].push_back(milliseconds(f.stepGap[step]));
                stepBusy[step].push_back(milliseconds(f.stepBusy[step]));
                stepTime[step].push_back(milliseconds(f.stepTime[step]));
            }
            shown = f.shown;
        }
        const double mostGap = *std::max_element(largest.begin(), largest.end());
        const double mostBusy = *std::max_element(busiest.begin(), busiest.end());
        worstGap = std::max(worstGap, mostGap);
        worstBusy = std::max(worstBusy, mostBusy);
        const QString gapCell = QStringLiteral("%1 (%2)").arg(median(largest), 0, 'f', 1).arg(mostGap, 0, 'f', 1);
        const QString busyCell = QStringLiteral("%1 (%2 %3)")
                                     .arg(median(busiest), 0, 'f', 1)
                                     .arg(mostBusy, 0, 'f', 1)
                                     .arg(QString::fromLatin1(kStepShortNames[busiestStep]));
        std::printf(
            "%-23s %7lld %15s %22s", c.name, static_cast<long long>(shown), qPrintable(gapCell), qPrintable(busyCell));
        for (int step = 0; step < kStepCount; ++step) {
            QString cell
                = QStringLiteral("%1/%2").arg(median(stepGap[step]), 0, 'f', 1).arg(median(stepBusy[step]), 0, 'f', 1);
            if (step == kStart || step == kFinish)
                cell += QStringLiteral(" (%1)").arg(median(stepTime[step]), 0, 'f', 1);
            std::printf(" %18s", qPrintable(cell));
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("idle window, same watch for 2 s: largest gap %.1f ms\n", idleGap(2000));
    std::printf("largest gap of any job run %.1f ms, of which busy at most %.1f ms (the window "
                "must not freeze for more than 100 ms)\n",
        worstGap, worstBusy);
}

// ---- Fresh processes: start-up and memory -----------------------------------

// The child's half of the start-up figure: prints the clock once the window's
// first paint has been flushed, then ends.
int startupChild(QApplication& app)
{
    QtPlatform platform;
    SilentDialogs dialogs;
    QTemporaryDir folder;
    struct FirstPaint final : QObject {
        QWidget* window = nullptr;
        bool seen = false;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (!seen && event->type() == QEvent::Paint && watched == window) {
                seen = true;
                // Reported once the whole paint round, flush included, is over.
                QTimer::singleShot(0, this, [] {
                    std::printf("painted %lld\n", static_cast<long long>(steadyNanoseconds()));
                    std::fflush(stdout);
                    QCoreApplication::quit();
                });
            }
            return false;
        }
    } firstPaint;
    app.installEventFilter(&firstPaint);
    MainWindow window(folder.path(), platform, dialogs);
    firstPaint.window = &window;
    window.show();
    return QApplication::exec();
}

// The child's half of the memory figure: a window that has loaded a result
// of `kind` ("none", "numbers", "text") and `size` bytes.
int memoryChild(const QString& kind, qsizetype size)
{
    Bench bench;
    const long peakBefore = peakResidentKiB();
    const long before = residentKiB();
    if (kind != u"none") {
        const bool text = kind == u"text";
        bench.writeResult(text ? plainText(size) : numbers(size));
        bench.window().finish_engine_job(text ? EngineMode::Decode : EngineMode::Encode);
        bench.window().repaint();
        settle(200);
    }
    std::printf("peak %ld %ld %ld %ld\n", peakBefore, before, peakResidentKiB(), residentKiB());
    return 0;
}

std::optional<QList<QByteArray>> childLine(const QStringList& arguments, const QByteArray& tag)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(60000))
        return std::nullopt;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith(tag))
            return line.trimmed().split(' ');
    }
    return std::nullopt;
}

void startupFigures(int runs)
{
    std::printf("\n[start-up] in-process: this program started afresh, MainWindow built and "
                "shown, until its first paint is flushed (platform %s)\n",
        qPrintable(QGuiApplication::platformName()));
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const std::int64_t started = steadyNanoseconds();
        const auto line = childLine({QStringLiteral("--startup-child")}, "painted");
        if (!line || line->size() < 2)
            continue;
        times.push_back(static_cast<double>(line->at(1).toLongLong() - started) / 1e6);
    }
    if (times.empty()) {
        std::printf("no run reported a paint\n");
        return;
    }
    std::printf("process start to first paint: median %.1f ms, min %.1f, max %.1f over %zu runs\n", median(times),
        *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()), times.size());
}

void memoryFigures(int runs)
{
    std::printf("\n[memory] a fresh process with the window shown, before and after loading one "
                "result: peak resident set (VmHWM) and resident set now (VmRSS); MiB, "
                "median of runs\n");
    std::printf("%-22s %12s %12s %12s %12s\n", "result", "peak before", "peak after", "now before", "now after");
    struct Case {
        const char* name;
        const char* kind;
    };
    for (const Case& c : {Case{"none", "none"}, Case{"1 MB numbers", "numbers"}, Case{"1 MB text", "text"}}) {
        std::vector<double> figures[4];
        for (int run = 0; run < runs; ++run) {
            const auto line = childLine(
                {QStringLiteral("--memory-child"), QString::fromLatin1(c.kind), QStringLiteral("1000000")}, "peak");
            if (!line || line->size() < 5)
                continue;
            for (int i = 0; i < 4; ++i)
                figures[i].push_back(line->at(i + 1).toDouble() / 1024);
        }
        std::printf("%-22s %12.1f %12.1f %12.1f %12.1f\n", c.name, median(figures[0]), median(figures[2]),
            median(figures[1]), median(figures[3]));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == u"--startup-child")
        return startupChild(app);
    if (arguments.value(1) == u"--memory-child")
        return memoryChild(arguments.value(2), arguments.value(3).toLongLong());

    int runs = 9;
    QStringList only;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == u"--runs" && i + 1 < arguments.size())
            runs = std::max(1, arguments[++i].toInt());
        else if (arguments[i] == u"--only" && i + 1 < arguments.size())
            only = arguments[++i].split(u',');
        else {
            std::fprintf(stderr, "usage: frontend_bench [--runs N] [--only load,job,memory,startup]\n");
            return 2;
        }
    }
    const auto wanted = [&](const char* part) { return only.isEmpty() || only.contains(QString::fromLatin1(part)); };
    std::printf(
        "frontend_bench: Qt %s, platform %s, %d runs\n", qVersion(), qPrintable(QGuiApplication::platformName()), runs);
    if (wanted("startup"))
        startupFigures(runs);
    if (wanted("load"))
        loadFigures(runs);
    if (wanted("memory"))
        memoryFigures(std::max(3, runs / 3));
    if (wanted("job"))
        jobFigures(std::max(3, runs / 2));
    return 0;
}
