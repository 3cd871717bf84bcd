// Large results: a prepared message.ect of 1 to 30 MB (1 MB of RTF), loaded by a job whose
// engine never runs, in a fresh process each. From the job's timer tick: the
// time until the clipboard holds the exact result, the time until the result
// box stops changing, the longest gap of the event loop, and the peak memory
// above the window's own before the job.

#include "bench_support.h"
#include "benchmarks.h"
#include "platform/clipboard.h"
#include "quillmark/richtext/rich_text_reader.h"

#include <QAction>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

#include <cstdio>
#include <utility>
#include <vector>

namespace quillmark::frontend::bench {

namespace {

constexpr int kDelay = 300; // ms from the start to the tick
constexpr qint64 kQuiet = 1'000'000'000; // ns: the box unchanged this long counts as shown
constexpr qint64 kGiveUp = 300'000'000'000; // ns
constexpr int kChildTimeout = 400000; // ms

double mebibytes(long kibibytes)
{
    return static_cast<double>(kibibytes) / 1024;
}

} // namespace

int largeChild(const QString& kind, qsizetype size)
{
    const bool rich = kind == u"rtf";
    const bool text = kind == u"text" || rich;
    const EngineMode mode = text ? EngineMode::Decode : EngineMode::Encode;
    Bench bench;
    MainWindow& window = bench.window();
    // The mode switch wipes the transfer files, so it comes before the result.
    window.findChild<QAction*>(text ? QStringLiteral("decode") : QStringLiteral("encode"))->trigger();
    window.findChild<QAction*>(QStringLiteral("autoclip"))->trigger();
    bench.child<QLineEdit>("tkey")->setText(QStringLiteral("k"));
    auto* timer = bench.child<QTimer>(text ? "td" : "te");
    auto* text1 = bench.child<QTextEdit>("Text1");
    auto* textclip = bench.child<QPlainTextEdit>("Textclip");
    timer->setInterval(kDelay);
    QString expected;
    {
        const QByteArray result = rich ? rtfDocument(size) : text ? plainText(size) : numbers(size);
        bench.writeResult(result);
        expected = richtext::resultText(result);
    }
    // What another program pasting the result is given: the clipboard is
    // checked in that form, so that the check makes no copy of the window's own.
    const QByteArray expectedUtf8 = expected.toUtf8();
    settle(300);

    // The expected text is this benchmark's own: it counts in the idle figure.
    const long idle = residentKiB();
    const bool peakReset = resetPeakResident();
    QElapsedTimer clock;
    clock.start();
    qint64 tick = -1;
    qint64 clipboardAt = -1;
    qint64 lastChange = 0;
    TickWatch watch(clock, tick);
    timer->installEventFilter(&watch);
    QClipboard* clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::dataChanged, text1, [&] {
        if (clipboardAt < 0 && clipboard->mimeData()->data(QStringLiteral("text/plain")) == expectedUtf8)
            clipboardAt = clock.nsecsElapsed();
    });
    QObject::connect(text1->document(), &QTextDocument::contentsChange, text1,
        [&](int, int, int) { lastChange = clock.nsecsElapsed(); });
    GapMonitor monitor(clock);
    monitor.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(50);
    qint64 lastPoll = 0;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        // A poll that comes late says the window was busy, not quiet.
        const bool onTime = now - lastPoll < 4 * 50'000'000;
        lastPoll = now;
        const bool quiet = onTime && tick >= 0 && clipboardAt >= 0 && now - std::max(lastChange, tick) > kQuiet;
        if (quiet || now > kGiveUp)
            loop.quit();
    });
    poll.start();
    window.start_engine_job(mode);
    loop.exec();
    monitor.stop();
    timer->removeEventFilter(&watch);
    // Read before the checks below, which make copies of their own.
    const long peak = peakResidentKiB();

    const bool textclipExact = textclip->property(kClipTextProperty).toString() == expected;
    const bool shownWhole = text1->document()->characterCount() - 1 >= expected.size();
    const auto since = [&](qint64 at) { return at < 0 || tick < 0 ? -1.0 : milliseconds(at - tick); };
    std::printf("large %.1f %.1f %.1f %.1f %.1f %.1f %d %d %d\n", since(clipboardAt), since(lastChange),
        milliseconds(monitor.largest(tick)), milliseconds(monitor.largestBusy(tick)),
        peakReset ? mebibytes(peak - idle) : -1.0, mebibytes(idle), clipboardAt >= 0 ? 1 : 0, textclipExact ? 1 : 0,
        shownWhole ? 1 : 0);
    std::fflush(stdout);
    return 0;
}

void largeFigures(int runs)
{
    std::printf("\n[large] a job whose message.ect holds a prepared result (no engine runs), window shown, Auto "
                "Send on, a fresh process per run (platform %s). From the timer's tick: ms until the clipboard "
                "holds the exact result, ms until the result box last changed; the longest event-loop gap after the "
                "tick (busy: of it, this thread's processor time); peak resident set above the idle window, MiB. "
                "Median of %d run(s)\n",
        qPrintable(QGuiApplication::platformName()), runs);
    std::printf("%-8s %6s %12s %10s %12s %10s %10s %9s %s\n", "result", "size", "clipboard", "shown", "longest gap",
        "busy", "peak +MiB", "idle MiB", "exact: clipboard/Textclip/box whole");
    const std::pair<const char*, std::vector<qsizetype>> cases[] = {
        {"numbers", {1'000'000, 10'000'000, 30'000'000}},
        {"text", {1'000'000, 10'000'000, 30'000'000}},
        {"rtf", {1'000'000}},
    };
    for (const auto& [kind, sizes] : cases) {
        for (const qsizetype size : sizes) {
            std::vector<double> figures[6];
            QString exact = QStringLiteral("-");
            for (int run = 0; run < runs; ++run) {
                const auto line
                    = childLine({QStringLiteral("--large-child"), QString::fromLatin1(kind), QString::number(size)},
                        "large", kChildTimeout);
                if (!line || line->size() < 10)
                    continue;
                for (int i = 0; i < 6; ++i)
                    figures[i].push_back(line->at(i + 1).toDouble());
                exact = QStringLiteral("%1/%2/%3")
                            .arg(line->at(7) == "1" ? "yes" : "NO", line->at(8) == "1" ? "yes" : "NO",
                                line->at(9) == "1" ? "yes" : "NO");
            }
            if (figures[0].empty()) {
                std::printf(
                    "%-8s %6s no run finished within %d s\n", kind, qPrintable(sizeName(size)), kChildTimeout / 1000);
                continue;
            }
            std::printf("%-8s %6s %12.0f %10.0f %12.1f %10.1f %10.1f %9.1f %s\n", kind, qPrintable(sizeName(size)),
                median(figures[0]), median(figures[1]), median(figures[2]), median(figures[3]), median(figures[4]),
                median(figures[5]), qPrintable(exact));
            std::fflush(stdout);
        }
    }
}

} // namespace quillmark::frontend::bench
