// The memory of a fresh process with the window shown, before and after
// loading one result.

#include "bench_support.h"
#include "benchmarks.h"

#include <QTextDocument>
#include <QTextEdit>

#include <cstdio>

namespace quillmark::frontend::bench {

// The child's half of the memory figure: a window that has loaded a result
// of `kind` ("none", "numbers", "text") and `size` bytes and shows all of it.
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
        // A large result goes into the box over later turns: until it stops growing.
        const QTextDocument& shown = *bench.child<QTextEdit>("Text1")->document();
        int characters = -1;
        while (characters != shown.characterCount()) {
            characters = shown.characterCount();
            settle(200);
        }
    }
    std::printf("peak %ld %ld %ld %ld\n", peakBefore, before, peakResidentKiB(), residentKiB());
    return 0;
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

} // namespace quillmark::frontend::bench
