/*
 * Makes the inputs, clocks and memory readings the benchmarks work with, watches the event loop
 * for stalls, and runs the program again as a child process. The inputs are built from one fixed
 * word sequence, so equal sizes give equal bytes and runs can be compared. GapMonitor and
 * TickWatch read a QElapsedTimer they hold by reference: it must be running before they are used
 * and must outlive them. Failures come back as -1, false or an empty optional, except in Bench,
 * which ends the program.
 */
#include "bench_support.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>

#include <ctime>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace quillmark::frontend::bench {

namespace {

// A figure of this process's memory from the kernel's status of it, in KiB.
long statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The field name carries its colon, so "VmRSS:   5120 kB" loses the name, then the blanks, and
    // gives 5120 from the first word. The result -1 means no reading, not an amount of memory.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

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
        // A linear congruential step; the unsigned product wraps modulo 2^64 by design. The index
        // comes from the top 31 bits because the low bits of such a generator repeat after short
        // periods.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        const auto index = static_cast<std::size_t>(m_state >> 33) % std::size(kWords);
        return QByteArray(kWords[index]);
    }

private:
    std::uint64_t m_state = 1;
};

} // namespace

double milliseconds(qint64 nanoseconds)
{
    return static_cast<double>(nanoseconds) / 1e6;
}

// Takes a copy because sorting reorders it. An even count averages the two middle values: 4, 1, 3,
// 2 gives 2.5.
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

// Counts only the calling thread, so both readings of a difference must come from the same thread.
qint64 threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

long peakResidentKiB()
{
    return statusKiB("VmHWM:");
}

long residentKiB()
{
    return statusKiB("VmRSS:");
}

bool resetPeakResident()
{
    // Writing 5 to clear_refs sets VmHWM back to VmRSS (Linux 4.0 and later).
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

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
    // The loop may run past `size` by part of a word; cutting two bytes short makes room for the
    // line end and gives exactly `size` bytes, though the last word may be split.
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
    // A blank gives 32 * 171 = "5472 ", five bytes, and a letter six, so a fifth of `size` plus a
    // margin is enough text. The loop stops once `size` is reached, at most five bytes over.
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
        // Nine steps make a cycle with three formatted runs. The braces end each run's formatting,
        // so nothing has to be switched off. The two-word run counts as one step towards the 60 of
        // a paragraph.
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
    // Decimal units, rounded down: 1999999 bytes read "1 MB".
    return size >= 1000000 ? QStringLiteral("%1 MB").arg(size / 1000000) : QStringLiteral("%1 kB").arg(size / 1000);
}

GapMonitor::GapMonitor(const QElapsedTimer& clock) : m_clock(clock)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 cpu = threadCpuNanoseconds();
        // Ticks at 10 and 15 ms with 2 ms of processor time between them store a gap of 5 ms, 2 of
        // them busy. A gap is stored only by the tick that ends it, so a stall still open at
        // stop() is not counted.
        if (now - m_last > 3'000'000)
            m_gaps.push_back({m_last, now, cpu - m_lastCpu});
        m_last = now;
        m_lastCpu = cpu;
    });
}

// Both baselines are taken before the timer starts; otherwise the first tick would measure from an
// earlier run.
void GapMonitor::start()
{
    m_gaps.clear();
    m_last = m_clock.nsecsElapsed();
    m_lastCpu = threadCpuNanoseconds();
    m_timer.start();
}

qint64 GapMonitor::largest(qint64 since) const
{
    qint64 most = 0;
    for (const Gap& gap : m_gaps) {
        // A gap that straddles `since` counts in full, not just the part after it. Zero means no
        // gap passed the threshold.
        if (gap.to > since)
            most = std::max(most, gap.to - gap.from);
    }
    return most;
}

// May come from a different gap than largest(): a 10 ms gap with 1 ms busy loses here to a 4 ms
// gap that was all busy.
qint64 GapMonitor::largestBusy(qint64 since) const
{
    qint64 most = 0;
    for (const Gap& gap : m_gaps) {
        if (gap.to > since)
            most = std::max(most, gap.busy);
    }
    return most;
}

bool TickWatch::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Timer)
        m_at = m_clock.nsecsElapsed();
    // Returning false passes the event on, so the watched timer still fires.
    return false;
}

Bench::Bench(bool withEngine)
{
    if (withEngine) {
        if (!m_fixture.folder.addEngine())
            qFatal("cannot copy the engine into %s", qPrintable(m_fixture.folder.path()));
        m_fixture.platform.launch = true;
    }
    m_fixture.open();
    settle(100);
}

void Bench::writeResult(const QByteArray& bytes)
{
    if (!m_fixture.folder.write(QStringLiteral("message.ect"), bytes))
        qFatal("cannot write message.ect");
}

std::optional<QList<QByteArray>> childLine(const QStringList& arguments, const QByteArray& tag, int timeoutMs)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // Also false when the child could not start. The second wait lets a killed child end before
    // its QProcess is destroyed.
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        return std::nullopt;
    }
    // The exit code plays no part; the tagged line alone decides. The tag stays as the first word,
    // so figures begin at index 1.
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith(tag))
            return line.trimmed().split(' ');
    }
    return std::nullopt;
}

} // namespace quillmark::frontend::bench
