#include "engine_job.h"

#include "bounded_read.h"
#include "notice_line.h"
#include "quillmark/codepage/compact_text.h"
#include "quillmark/codepage/text_codec.h"
#include "quillmark/engine/key_check.h"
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

#include <limits>
#include <memory>
#include <optional>

namespace quillmark::frontend {

namespace {

std::string_view asView(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// The largest key file checked: the mode and a key as long as the key field takes, many times over.
constexpr std::size_t kLargestKeyFile = std::size_t{1} << 20;

} // namespace

EngineJob::EngineJob(EngineMode mode, std::filesystem::path folder, TextCodec codec)
    : m_mode(mode), m_folder(std::move(folder)), m_codec(codec)
{
}

bool EngineJob::writeInput(const QString& text, const QString& key) const
{
    const QLatin1StringView lineEnd(kLineEnd.data(), static_cast<qsizetype>(kLineEnd.size()));
    QString lines = text;
    lines.replace(u'\n', lineEnd);
    lines += lineEnd;
    const bool data = writeTransferFile(m_folder, kDataFileName, asView(m_codec.encode(lines)));

    const QByteArray keyBytes = m_codec.encode(key);
    const bool keyFile = writeTransferFile(m_folder, kKeyFileName, keyFileContents(m_mode, asView(keyBytes)));
    return data && keyFile;
}

ReadResult EngineJob::collect(Collected& report) const
{
    ReadResult result = readResult(report.read);
    report.wrongKey = m_mode == EngineMode::Decode && result.kind != ReadResult::Kind::Unread && !keyMadeTheNumbers();
    report.wiped = wipeTransferFiles(m_folder);
    return result;
}

bool EngineJob::keyMadeTheNumbers() const
{
    // Anything that keeps the check from being made gives the key the benefit
    // of the doubt: the notice is only ever given where it surely holds.
    const std::optional<QByteArray> keyFile
        = readFileWithin(m_folder / kKeyFileName, kLargestKeyFile, PastTheBound::Fail);
    const std::optional<std::int32_t> digest = keyFile ? keyFileDigest(asView(*keyFile)) : std::nullopt;
    if (!digest)
        return true;
    KeyCheck check(*digest);
    const FileRead read = readFilePieces(m_folder / kDataFileName, std::numeric_limits<std::size_t>::max(),
        PastTheBound::Ignored, [&check](QByteArrayView piece, std::uintmax_t) {
            if (!check.settled())
                check.feed(std::span<const char>(piece.data(), static_cast<std::size_t>(piece.size())));
        });
    return read != FileRead::Done || check.finish() != KeyCheck::Verdict::WrongKey;
}

ReadResult EngineJob::readResult(FileRead& read) const
{
    // A plain result is decoded as it is read, a piece at a time, so that its
    // bytes are never held whole beside its text: the text, held as one byte a
    // character, is the one copy of the result that the feed, Textclip and the
    // clipboard share, besides the box's own. Whether it is
    // rich text shows in the first piece, which is whole up to kFilePiece bytes.
    std::optional<LineDecoder> lines;
    QByteArray document;
    bool rich = false;
    read = readFilePieces(m_folder / kMessageFileName, kLargestResult, PastTheBound::Fail,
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
    if (read != FileRead::Done)
        return {};
    if (rich)
        return {ReadResult::Kind::RichText, CompactText(), std::move(document)};
    return {ReadResult::Kind::Plain, lines ? lines->take() : CompactText(), QByteArray()};
}

bool wipeTransferFiles(const std::filesystem::path& folder)
{
    const bool key = reset_transfer_file(folder, kKeyFileName);
    const bool data = reset_transfer_file(folder, kDataFileName);
    const bool message = reset_transfer_file(folder, kMessageFileName);
    return key && data && message;
}

QString unreadResultNotice(FileRead read)
{
    switch (read) {
    case FileRead::Done:
        break;
    case FileRead::Missing:
        return QStringLiteral("The result could not be read: the engine left no message.ect.");
    case FileRead::NotAPlainFile:
        return QStringLiteral("The result could not be read: message.ect is not a plain file. Start the job again.");
    case FileRead::TooLarge:
        return QStringLiteral("The result could not be read: it is larger than %1 MiB.").arg(kLargestResult >> 20);
    case FileRead::Failed:
        return QStringLiteral("The result could not be read: reading message.ect failed. Start the job again.");
    }
    return {};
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
    m_notice->withdraw(NoticeTopic::Job);
    stopClipboardRetry();
    const QString text = richtext::boxText(*m_text3->document());
    sayWhereTheEngineStops(text);
    if (!job(mode).writeInput(text, m_tkey->text())) {
        // Nothing for the engine to work on; what was written goes at once.
        static_cast<void>(wipeTransferFiles(folderPath()));
        m_notice->say(NoticeTopic::Job,
            QStringLiteral("The job could not start: its files cannot be written in the program folder. "
                           "Move the program to a folder of your own."));
        return;
    }
    m_notice->withdraw(NoticeTopic::Folder);
    m_engine = m_platform.startProgram(enginePath(), QDir(m_folder).absolutePath());
    if (m_engine == nullptr) {
        static_cast<void>(wipeTransferFiles(folderPath()));
        m_notice->say(NoticeTopic::Job,
            QStringLiteral("The engine could not be started: %1 belongs in the program folder, beside this program.")
                .arg(QString::fromLatin1(kEngineFileName.data(), static_cast<qsizetype>(kEngineFileName.size()))));
        return;
    }
    if (mode == EngineMode::Decode)
        feed.clear();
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
        static_cast<void>(wipeTransferFiles(folderPath()));
        jobButton(mode)->setEnabled(true);
        m_notice->say(NoticeTopic::Job,
            QStringLiteral("The engine took longer than %1 seconds more than the delay and was stopped. "
                           "Start the job again, or set a longer delay.")
                .arg(kEngineGrace / 1000));
    });
}

void MainWindow::collectResult(EngineMode mode)
{
    // The file is read and decoded, and the files wiped, off the event loop;
    // the window goes on answering meanwhile, and the job ends on the turn
    // that brings the result in.
    auto report = std::make_shared<Collected>();
    ResultFeed::of(*m_text1).load([job = job(mode), report] { return job.collect(*report); }, textCodec(),
        [this, mode, report](ResultFeed::Loading loading) {
            if (loading != ResultFeed::Loading::Shown) {
                // The box was emptied or changed first, or there is no result
                // to show: the job ends with nothing to hand on, and nothing
                // the box held before is handed on as its result.
                if (loading == ResultFeed::Loading::Unread)
                    m_notice->say(NoticeTopic::Job, unreadResultNotice(report->read));
                jobButton(mode)->setEnabled(true);
                jobTimer(mode)->stop();
                return;
            }
            if (EngineJob::endsAgain(endJob(mode), report->wiped))
                static_cast<void>(endJob(mode));
            // The result stays as the engine gave it; the user learns why it reads as it does.
            if (report->wrongKey)
                m_notice->say(NoticeTopic::Job,
                    QStringLiteral("These numbers were not made with this key, so the text above is not the "
                                   "message. Check the key and decode again."));
        });
}

void MainWindow::sayWhereTheEngineStops(const QString& text)
{
    // The engine reads its files as text streams, which end at this
    // character; nothing after it is encoded or decoded.
    const qsizetype stop = text.indexOf(QChar(0x1A));
    if (stop < 0)
        return;
    const qsizetype line = QStringView(text).left(stop).count(u'\n') + 1;
    m_notice->say(NoticeTopic::Input,
        QStringLiteral("The text holds an end-of-file mark (U+001A) on line %1: the engine reads no further.")
            .arg(line));
}

QString MainWindow::folderNotWritableNotice()
{
    return QStringLiteral("The program folder cannot be written, so no job can run: "
                          "move the program to a folder of your own.");
}

bool MainWindow::handOnToClipboard(const CompactText& text, bool secret)
{
    stopClipboardRetry();
    // Asked while another program holds it, Qt's clipboard would wait, the
    // window with it; it is asked only once it is free.
    if (!m_platform.clipboardIsBusy() && putOnClipboard(text, secret))
        return true;
    // Tried again on later turns for a few seconds, and said if it stays taken.
    m_clipboardTries = 0;
    m_clipboardRetry->callOnTimeout(this, [this, text, secret] {
        if (!m_platform.clipboardIsBusy() && putOnClipboard(text, secret)) {
            m_clipboardRetry->stop();
            m_clipboardRetry->disconnect(this);
        } else if (++m_clipboardTries >= kClipboardTries) {
            m_clipboardRetry->stop();
            m_clipboardRetry->disconnect(this);
            m_notice->say(NoticeTopic::Job,
                QStringLiteral("The result is in the lower box but not on the clipboard: another program "
                               "holds the clipboard. Copy the result from the box."));
        }
    });
    m_clipboardRetry->start();
    return false;
}

void MainWindow::endJobs()
{
    m_te->stop();
    m_td->stop();
    stopClipboardRetry();
    if (m_text1 != nullptr) {
        ResultFeed::of(*m_text1).stopLoading();
        m_command1->setEnabled(true);
        m_command2->setEnabled(true);
    }
    endEngine();
}

void MainWindow::stopClipboardRetry()
{
    m_clipboardRetry->stop();
    m_clipboardRetry->disconnect(this);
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
        done = handOnToClipboard(text, mode == EngineMode::Decode);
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
