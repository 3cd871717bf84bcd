// Whole jobs with the real engine and the default delay: the event loop
// watched from before the start until well after the result is shown.

#include "bench_support.h"
#include "benchmarks.h"

#include <QAction>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>

namespace quillmark::frontend::bench {

namespace {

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
    test::ProgramFolder scratch;
    QByteArray data = result;
    if (!data.endsWith("\r\n"))
        data.append("\r\n");
    data.append("\r\n"); // as the window writes data.ect
    if (!scratch.addEngine() || !scratch.write(QStringLiteral("data.ect"), data)
        || !scratch.write(QStringLiteral("key.ect"), " 0 \r\nk\r\n"))
        return std::nullopt;
    QProcess engine;
    engine.setWorkingDirectory(scratch.path());
    engine.start(scratch.filePath(QString::fromLatin1(quillmark::kEngineFileName)), {});
    if (!engine.waitForFinished(60000) || engine.exitCode() != 0)
        return std::nullopt;
    return QString::fromLatin1(scratch.read(QStringLiteral("message.ect")));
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

} // namespace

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
} // namespace quillmark::frontend::bench
