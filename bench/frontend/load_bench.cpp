// finish_engine_job on a prepared message.ect, and the repaint after it.

#include "bench_support.h"
#include "benchmarks.h"
#include "platform/clipboard.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>

namespace quillmark::frontend::bench {

namespace {

struct LoadFigures {
    double finish = 0; // the finish_engine_job() call
    double repaint = 0; // the window's repaint right after it
    qsizetype shown = 0;
};

// finish_engine_job, and the turns of the event loop until the job has
// handed its result on to Textclip (the result is read off the event loop).
void finishJob(Bench& bench, EngineMode mode)
{
    auto* textclip = bench.child<QPlainTextEdit>("Textclip");
    textclip->setProperty(kClipTextProperty, QVariant());
    bench.window().finish_engine_job(mode);
    while (!textclip->property(kClipTextProperty).isValid())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

LoadFigures measureLoad(Bench& bench, EngineMode mode, const QByteArray& result, int runs)
{
    std::vector<double> finish;
    std::vector<double> repaint;
    qsizetype shown = 0;
    QElapsedTimer clock;
    for (int run = 0; run < runs; ++run) {
        // Another result first, so that every run replaces a box of the same kind.
        bench.writeResult("1710 ");
        finishJob(bench, mode);
        settle(20);

        bench.writeResult(result);
        clock.start();
        finishJob(bench, mode);
        finish.push_back(milliseconds(clock.nsecsElapsed()));
        clock.start();
        bench.window().repaint();
        repaint.push_back(milliseconds(clock.nsecsElapsed()));
        shown = bench.child<QTextEdit>("Text1")->toPlainText().size();
        settle(20);
    }
    return {median(finish), median(repaint), shown};
}

} // namespace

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
    std::printf("%-8s %-7s %8s %12s %12s %12s\n", "result", "size", "runs", "finish ms", "repaint ms", "chars shown");
    Bench bench;
    for (const Case& c : cases) {
        const QByteArray result = QByteArrayView(c.kind) == "numbers" ? numbers(c.size)
            : QByteArrayView(c.kind) == "text"                        ? plainText(c.size)
                                                                      : rtfDocument(c.size);
        const int caseRuns = c.size >= 1000000 ? std::max(3, runs / 2) : runs;
        const LoadFigures f = measureLoad(bench, c.mode, result, caseRuns);
        std::printf("%-8s %-7s %8d %12.2f %12.2f %12lld\n", c.kind, qPrintable(sizeName(result.size())), caseRuns,
            f.finish, f.repaint, static_cast<long long>(f.shown));
        std::fflush(stdout);
    }
}
} // namespace quillmark::frontend::bench
