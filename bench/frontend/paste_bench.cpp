// Large input: 1 and 10 MB pasted into the upper box with Ctrl+V, in a fresh
// process each, the window shown; under X also 10 MB that another program
// (xclip) holds on the clipboard. From the key press: the longest gap of the
// event loop until the paste is taken, and the time until it is (the upper
// box holds all of it and changes no more); then the same for Ctrl+Z (the
// paste undone), Ctrl+Y (done again) and Clear All. Whether the box's text
// and the data.ect a job writes were exact is checked once, after the paste.

#include "bench_support.h"
#include "benchmarks.h"
#include "quillmark/codepage/text_codec.h"
#include "quillmark/richtext/box_text.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace quillmark::frontend::bench {

namespace {

constexpr qint64 kQuiet = 1'000'000'000; // ns: the box unchanged this long counts as done
constexpr qint64 kGiveUp = 120'000'000'000; // ns
constexpr int kChildTimeout = 600000; // ms

// What the user pastes: the clipboard's text, as another program offers it.
QString pasted(const QString& kind, qsizetype size)
{
    if (kind == u"numbers")
        return QString::fromLatin1(numbers(size));
    QString text = QString::fromLatin1(plainText(size));
    if (kind == u"replace") {
        // A character outside the code page in every line or so: each becomes '?'.
        for (qsizetype i = 37; i < text.size(); i += 71) {
            if (text[i] != u'\r' && text[i] != u'\n')
                text[i] = QChar(0x0142);
        }
    }
    return text;
}

struct Step {
    double gap = -1; // ms: the longest event-loop gap from the step until done
    double busy = -1; // ms: of it, this thread's processor time
    double done = -1; // ms until the box changed last
};

// Runs `act` on the event loop and waits until the upper box has been quiet for a second.
Step measure(QTextEdit& box, const std::function<void()>& act)
{
    QElapsedTimer clock;
    clock.start();
    qint64 actedAt = -1;
    qint64 lastChange = -1;
    const QMetaObject::Connection changes = QObject::connect(box.document(), &QTextDocument::contentsChange, &box,
        [&](int, int, int) { lastChange = clock.nsecsElapsed(); });
    GapMonitor monitor(clock);
    monitor.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(50);
    qint64 lastPoll = 0;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        const bool onTime = now - lastPoll < 4 * 50'000'000;
        lastPoll = now;
        if ((onTime && actedAt >= 0 && now - std::max(lastChange, actedAt) > kQuiet) || now > kGiveUp)
            loop.quit();
    });
    poll.start();
    QTimer::singleShot(20, &loop, [&] {
        actedAt = clock.nsecsElapsed();
        act();
    });
    loop.exec();
    monitor.stop();
    QObject::disconnect(changes);
    Step step;
    step.gap = milliseconds(monitor.largest(actedAt));
    step.busy = milliseconds(monitor.largestBusy(actedAt));
    step.done = lastChange < 0 ? 0 : milliseconds(lastChange - actedAt);
    return step;
}

} // namespace

int pasteChild(const QString& kindAndSource, qsizetype size)
{
    // "-xclip": the clipboard held by another program, xclip, as a copy
    // elsewhere leaves it, so that the paste comes through the X server.
    const bool fromAnother = kindAndSource.endsWith(u"-xclip");
    const QString kind = fromAnother ? kindAndSource.chopped(6) : kindAndSource;
    Bench bench;
    auto* text3 = bench.child<QTextEdit>("Text3");
    auto* clearAll = bench.child<QPushButton>("Command3");
    const QString input = pasted(kind, size);
    const TextCodec codec;
    // What the box is to hold and what a job is to write: one line end for
    // each CR LF, each character outside the code page a '?'.
    QString expected = codec.decode(codec.encode(input));
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QByteArray expectedData = codec.encode(input);
    expectedData.append("\r\n");
    QClipboard& clipboard = *QGuiApplication::clipboard();
    QProcess holder;
    if (fromAnother) {
        clipboard.setText(QStringLiteral("before"));
        holder.start(QStringLiteral("xclip"),
            {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        holder.write(input.toUtf8());
        holder.closeWriteChannel();
        if (!QTest::qWaitFor([&] { return !clipboard.ownsClipboard(); }, 20000))
            qFatal("xclip never took the clipboard");
    } else {
        clipboard.setText(input);
    }
    bench.child<QLineEdit>("tkey")->setText(QStringLiteral("k"));
    text3->setFocus();
    settle(300);

    const auto keys
        = [text3](QKeySequence::StandardKey key) { return [text3, key] { QTest::keySequence(text3, key); }; };
    const Step paste = measure(*text3, keys(QKeySequence::Paste));
    const bool boxExact = richtext::boxText(*text3->document()) == expected;
    bench.window().start_engine_job(EngineMode::Encode);
    const bool dataExact = bench.folder().read(QStringLiteral("data.ect")) == expectedData;
    const Step undo = measure(*text3, keys(QKeySequence::Undo));
    const bool undone = text3->document()->isEmpty();
    const Step redo = measure(*text3, keys(QKeySequence::Redo));
    const bool redone = richtext::boxText(*text3->document()) == expected;
    const Step clear = measure(*text3, [clearAll] { clearAll->click(); });
    const bool cleared = text3->document()->isEmpty() && !text3->document()->isUndoAvailable();
    auto* key = bench.child<QLineEdit>("tkey");
    const Step keyPaste = measure(*text3, [key] {
        key->setFocus();
        QTest::keySequence(key, QKeySequence::Paste);
    });
    std::printf("paste");
    for (const Step& step : {paste, undo, redo, clear, keyPaste})
        std::printf(" %.1f %.1f %.1f", step.gap, step.busy, step.done);
    std::printf(
        " %d %d %d %d %d\n", boxExact ? 1 : 0, dataExact ? 1 : 0, undone ? 1 : 0, redone ? 1 : 0, cleared ? 1 : 0);
    std::fflush(stdout);
    holder.kill();
    holder.waitForFinished();
    return 0;
}

void pasteFigures(int runs)
{
    std::printf("\n[paste] Ctrl+V of the clipboard's text into the upper box, window shown, a fresh process per run "
                "(platform %s); then Ctrl+Z, Ctrl+Y and Clear All. For each: the longest event-loop gap from the key "
                "until the box is quiet, ms (busy: of it, this thread's processor time), and ms until the box last "
                "changed (the paste taken); last, the gap of the same paste into the key field. Median of %d run(s)\n",
        qPrintable(QGuiApplication::platformName()), runs);
    std::printf("%-13s %6s %18s %18s %18s %18s %18s  %s\n", "paste", "size", "paste gap/busy/in", "undo", "redo",
        "clear all", "key field", "exact: box/data.ect/undone/redo kept/cleared");
    // Last, where an X server is there, the clipboard held by another program.
    const bool another = QGuiApplication::platformName() == u"xcb"
        && !QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty();
    const std::pair<const char*, std::vector<qsizetype>> cases[] = {
        {"numbers", {1'000'000, 10'000'000}},
        {"text", {1'000'000, 10'000'000}},
        {"replace", {1'000'000, 10'000'000}},
        {"numbers-xclip", another ? std::vector<qsizetype>{10'000'000} : std::vector<qsizetype>{}},
        {"text-xclip", another ? std::vector<qsizetype>{10'000'000} : std::vector<qsizetype>{}},
    };
    constexpr int kFigures = 15;
    for (const auto& [kind, sizes] : cases) {
        for (const qsizetype size : sizes) {
            std::vector<double> figures[kFigures];
            QString exact = QStringLiteral("-");
            for (int run = 0; run < runs; ++run) {
                const auto line
                    = childLine({QStringLiteral("--paste-child"), QString::fromLatin1(kind), QString::number(size)},
                        "paste", kChildTimeout);
                if (!line || line->size() < kFigures + 6)
                    continue;
                for (int i = 0; i < kFigures; ++i)
                    figures[i].push_back(line->at(i + 1).toDouble());
                QStringList flags;
                for (int i = kFigures + 1; i < kFigures + 6; ++i)
                    flags.append(line->at(i) == "1" ? QStringLiteral("yes") : QStringLiteral("NO"));
                exact = flags.join(u'/');
            }
            if (figures[0].empty()) {
                std::printf(
                    "%-13s %6s no run finished within %d s\n", kind, qPrintable(sizeName(size)), kChildTimeout / 1000);
                continue;
            }
            std::printf("%-13s %6s", kind, qPrintable(sizeName(size)));
            for (int step = 0; step < 5; ++step) {
                std::printf(" %18s",
                    qPrintable(QStringLiteral("%1/%2/%3")
                                   .arg(median(figures[step * 3]), 0, 'f', 0)
                                   .arg(median(figures[step * 3 + 1]), 0, 'f', 0)
                                   .arg(median(figures[step * 3 + 2]), 0, 'f', 0)));
            }
            std::printf("  %s\n", qPrintable(exact));
            std::fflush(stdout);
        }
    }
}

} // namespace quillmark::frontend::bench
