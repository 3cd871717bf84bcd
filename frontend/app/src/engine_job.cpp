#include "engine_job.h"

#include "bounded_read.h"
#include "quillmark/codepage/compact_text.h"
#include "quillmark/codepage/text_codec.h"
#include "quillmark/frontend/clipboard.h"
#include "quillmark/frontend/main_window.h"
#include "quillmark/frontend/platform.h"
#include "quillmark/richtext/box_text.h"
#include "quillmark/richtext/rich_text_reader.h"
#include "result_feed.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVariant>

#include <memory>
#include <optional>

namespace quillmark::frontend {

namespace {

// The largest result loaded: a 256 MiB file of numbers is the encoding of
// some 36 MB of text, far beyond a message typed or pasted into the window. A
// larger file (a sparse file claiming terabytes...) cannot be loaded, rather
// than holding the window while it is read.
constexpr std::size_t kLargestResult = std::size_t{256} << 20;

std::string_view asView(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

EngineJob::EngineJob(EngineMode mode, std::filesystem::path folder, TextCodec codec)
    : m_mode(mode), m_folder(std::move(folder)), m_codec(codec)
{
}

void EngineJob::writeInput(const QString& text, const QString& key) const
{
    const QLatin1StringView lineEnd(kLineEnd.data(), static_cast<qsizetype>(kLineEnd.size()));
    QString lines = text;
    lines.replace(u'\n', lineEnd);
    lines += lineEnd;
    static_cast<void>(writeTransferFile(m_folder, kDataFileName, asView(m_codec.encode(lines))));

    const QByteArray keyBytes = m_codec.encode(key);
    static_cast<void>(writeTransferFile(m_folder, kKeyFileName, keyFileContents(m_mode, asView(keyBytes))));
}

ReadResult EngineJob::collect(bool& wiped) const
{
    ReadResult result = readResult();
    wiped = result.kind != ReadResult::Kind::Unread && reset_transfer_file(m_folder, kKeyFileName)
        && reset_transfer_file(m_folder, kDataFileName) && reset_transfer_file(m_folder, kMessageFileName);
    return result;
}

ReadResult EngineJob::readResult() const
{
    // A plain result is decoded as it is read, a piece at a time, so that its
    // bytes are never held whole beside its text: the text, held as one byte a
    // character, is the one copy of the result that the feed, Textclip and the
    // clipboard share, besides the box's own. Whether it is
    // rich text shows in the first piece, which is whole up to kFilePiece bytes.
    std::optional<LineDecoder> lines;
    QByteArray document;
    bool rich = false;
    const bool read = readFilePieces(m_folder / kMessageFileName, kLargestResult, PastTheBound::Fail,
        [&](QByteArrayView piece, std::uintmax_t size) {
            if (!lines && !rich) {
                rich = richtext::looksLikeRtf(piece);
                if (rich)
                    document.reserve(static_cast<qsizetype>(size));
                else
                    lines.emplace(m_codec, static_cast<qsizetype>(size));
            }
            if (rich)
                document.append(piece);
            else
                lines->add(piece);
        });
    if (!read)
        return {};
    if (rich)
        return {ReadResult::Kind::RichText, CompactText(), std::move(document)};
    return {ReadResult::Kind::Plain, lines ? lines->take() : CompactText(), QByteArray()};
}

void wipeTransferFiles(const std::filesystem::path& folder)
{
    static_cast<void>(reset_transfer_file(folder, kKeyFileName));
    static_cast<void>(reset_transfer_file(folder, kDataFileName));
    static_cast<void>(reset_transfer_file(folder, kMessageFileName));
}

EngineJob MainWindow::job(EngineMode mode) const
{
    return {mode, folderPath(), textCodec()};
}

void MainWindow::start_engine_job(EngineMode mode)
{
    ResultFeed& feed = ResultFeed::of(*m_text1);
    // A finish still reading would wipe this job's input files, and an engine
    // of the job's last start would write over its result.
    feed.stopLoading();
    endEngine();
    if (mode == EngineMode::Decode)
        feed.clear();
    job(mode).writeInput(richtext::boxText(*m_text3->document()), m_tkey->text());
    m_engine = m_platform.startProgram(enginePath(), QDir(m_folder).absolutePath());
    jobButton(mode)->setEnabled(false);
    // A job started again before its tick waits the whole delay again, so that
    // what is shown is the last run's result.
    jobTimer(mode)->start();
}

void MainWindow::finish_engine_job(EngineMode mode)
{
    // The first tick finishes the job; the timer has done its part.
    jobTimer(mode)->stop();
    if (m_engine == nullptr || m_engine->state() == QProcess::NotRunning) {
        collectResult(mode);
        return;
    }
    QProcess* engine = m_engine.get();
    connect(engine, &QProcess::finished, this, [this, mode] { collectResult(mode); });
    connect(engine, &QProcess::errorOccurred, this, [this, mode](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            collectResult(mode);
    });
    QTimer::singleShot(kEngineGrace, this, [this, mode, engine = QPointer<QProcess>(engine)] {
        // Ended, by itself or with its job, since.
        if (engine.isNull() || engine->state() == QProcess::NotRunning)
            return;
        // Past all reason: the engine is ended, and what it left is no result.
        endEngine();
        wipeTransferFiles(folderPath());
        jobButton(mode)->setEnabled(true);
    });
}

void MainWindow::collectResult(EngineMode mode)
{
    // The file is read and decoded, and the files wiped, off the event loop;
    // the window goes on answering meanwhile, and the job ends on the turn
    // that brings the result in.
    auto wiped = std::make_shared<bool>(false);
    ResultFeed::of(*m_text1).load([job = job(mode), wiped] { return job.collect(*wiped); }, textCodec(),
        [this, mode, wiped](ResultFeed::Loading loading) {
            if (loading == ResultFeed::Loading::Dropped) {
                // The box was emptied or changed first: the job ends with nothing to hand on.
                jobButton(mode)->setEnabled(true);
                jobTimer(mode)->stop();
                return;
            }
            const bool collected = loading == ResultFeed::Loading::Shown && *wiped;
            if (EngineJob::endsAgain(endJob(mode), collected))
                static_cast<void>(endJob(mode));
        });
}

void MainWindow::endJobs()
{
    m_te->stop();
    m_td->stop();
    if (m_text1 != nullptr) {
        ResultFeed::of(*m_text1).stopLoading();
        m_command1->setEnabled(true);
        m_command2->setEnabled(true);
    }
    endEngine();
}

void MainWindow::endEngine()
{
    if (m_engine == nullptr)
        return;
    // Nothing of it is awaited any more; destroyed, it is ended and waited for.
    m_engine->disconnect(this);
    m_engine.reset();
}

bool MainWindow::endJob(EngineMode mode)
{
    // The result's own characters, whole, even while the box still lays them
    // out: one text that Textclip and the clipboard share with the feed.
    const CompactText text = ResultFeed::of(*m_text1).text();
    m_textclip->setProperty(kClipTextProperty, QVariant::fromValue(text));
    bool done = true;
    if (m_autoclip->isChecked())
        done = putOnClipboard(text, mode == EngineMode::Decode);
    // The button and the timer are set back whatever else failed: a job always ends.
    jobButton(mode)->setEnabled(true);
    if (m_text1->isVisible() && m_text1->isEnabled())
        focusBox(m_text1);
    else
        done = false;
    jobTimer(mode)->stop();
    return done;
}

QPushButton* MainWindow::jobButton(EngineMode mode) const
{
    return mode == EngineMode::Encode ? m_command2 : m_command1;
}

QTimer* MainWindow::jobTimer(EngineMode mode) const
{
    return mode == EngineMode::Encode ? m_te : m_td;
}

} // namespace quillmark::frontend
