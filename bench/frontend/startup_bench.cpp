// Start-up: this program started afresh, MainWindow built and shown, until
// its first paint is flushed.

#include "bench_support.h"
#include "benchmarks.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace quillmark::frontend::bench {

// The child's half of the start-up figure: prints the clock once the window's
// first paint has been flushed, then ends.
int startupChild(QApplication& app)
{
    test::FakePlatform platform;
    test::FakeDialogs dialogs;
    test::ProgramFolder folder;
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
} // namespace quillmark::frontend::bench
