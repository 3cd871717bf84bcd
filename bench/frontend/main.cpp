// Figures of the window program: how long it takes to show its window, how
// long the window spends loading a result, how much memory a result costs,
// and how long the window stays unresponsive during a job.
//
//   frontend_bench [--runs N] [--only startup,load,memory,job,large,paste]
//
// Everything runs in this process on whatever Qt platform is set, except the
// start-up, memory, large-result and paste figures, which each need a fresh
// process: this program starts itself again for them. Nothing here asserts a
// time; it prints figures.

#include "benchmarks.h"
#include "platform/memory_policy.h"

#include <QApplication>
#include <QStringList>

#include <algorithm>
#include <cstdio>

using namespace quillmark::frontend::bench;

int main(int argc, char* argv[])
{
    // As the window program does.
    quillmark::frontend::returnLargeBlocksWhenFreed();
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == u"--startup-child")
        return startupChild(app);
    if (arguments.value(1) == u"--memory-child")
        return memoryChild(arguments.value(2), arguments.value(3).toLongLong());
    if (arguments.value(1) == u"--large-child")
        return largeChild(arguments.value(2), arguments.value(3).toLongLong());
    if (arguments.value(1) == u"--paste-child")
        return pasteChild(arguments.value(2), arguments.value(3).toLongLong());

    int runs = 9;
    QStringList only;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == u"--runs" && i + 1 < arguments.size())
            runs = std::max(1, arguments[++i].toInt());
        else if (arguments[i] == u"--only" && i + 1 < arguments.size())
            only = arguments[++i].split(u',');
        else {
            std::fprintf(stderr, "usage: frontend_bench [--runs N] [--only startup,load,memory,job,large,paste]\n");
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
    if (wanted("large"))
        largeFigures(std::max(1, runs / 9));
    if (wanted("paste"))
        pasteFigures(std::max(1, runs / 9));
    return 0;
}
