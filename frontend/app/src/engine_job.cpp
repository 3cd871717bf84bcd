#include "quillmark/frontend/main_window.h"

#include "quillmark/frontend/clipboard.h"
#include "quillmark/frontend/platform.h"
#include "quillmark/richtext/box_layout.h"
#include "quillmark/richtext/box_text.h"
#include "quillmark/richtext/rich_text_reader.h"
#include "quillmark/richtext/text_codec.h"
#include "result_feed.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <system_error>

// The engine jobs: writing the input files, starting the engine, and collecting its result.
namespace quillmark::frontend {

namespace {

// The largest result loaded: a 256 MiB file of numbers is the encoding of
// some 36 MB of text, far beyond a message typed or pasted into the window. A
// larger file (a sparse file claiming terabytes...) cannot be loaded, rather
// than holding the window while it is read.
constexpr std::size_t kLargestResult = std::size_t{256} << 20;

// The whole of a regular file (see openFileForReading) of at most kLargestResult bytes.
std::optional<QByteArray> readWholeFile(const std::filesystem::path& path)
{
    // The size the file system reports is only a first look: the reading
    // below keeps to the bound whatever the file does meanwhile.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > kLargestResult)
        return std::nullopt;
    std::FILE* file = openFileForReading(path);
    if (file == nullptr)
        return std::nullopt;
    QByteArray bytes;
    if (!error)
        bytes.reserve(static_cast<qsizetype>(size));
    char buffer[65536];
    std::size_t got = 0;
    bool tooLarge = false;
    while (!tooLarge && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        tooLarge = static_cast<std::size_t>(bytes.size()) + got > kLargestResult;
        if (!tooLarge)
            bytes.append(buffer, static_cast<qsizetype>(got));
    }
    const bool failed = tooLarge || std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return bytes;
}

std::string_view asView(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

void MainWindow::resetTransferFiles()
{
    // Each wipe is attempted whatever the one before it did.
    const std::filesystem::path folder = folderPath();
    static_cast<void>(reset_transfer_file(folder, kKeyFileName));
    static_cast<void>(reset_transfer_file(folder, kDataFileName));
    static_cast<void>(reset_transfer_file(folder, kMessageFileName));
}

TextCodec MainWindow::textCodec() const
{
    return TextCodec::forCodePage(m_codePage).value_or(TextCodec());
}

void MainWindow::start_engine_job(EngineMode mode)
{
    const std::filesystem::path folder = folderPath();
    if (mode == EngineMode::Decode)
        ResultFeed::of(*m_text1).clear();

    QString text = richtext::boxText(*m_text3->document());
    text.replace(u'\n', QLatin1String("\r\n"));
    QByteArray dataBytes = textCodec().encode(text);
    dataBytes.append(kLineEnd.data(), static_cast<qsizetype>(kLineEnd.size()));
    static_cast<void>(writeTransferFile(folder, kDataFileName, asView(dataBytes)));

    const QByteArray key = textCodec().encode(m_tkey->text());
    static_cast<void>(writeTransferFile(folder, kKeyFileName, keyFileContents(mode, asView(key))));

    static_cast<void>(m_platform.startProgram(enginePath(), QDir(m_folder).absolutePath()));
    jobButton(mode)->setEnabled(false);
    // A job started again before its tick waits the whole delay again, so that
    // what is shown is the last run's result.
    jobTimer(mode)->start();
}

bool MainWindow::loadResult()
{
    std::optional<QByteArray> bytes = readWholeFile(folderPath() / kMessageFileName);
    if (!bytes)
        return false;
    ResultFeed& feed = ResultFeed::of(*m_text1);
    if (richtext::looksLikeRtf(*bytes)) {
        feed.showRichText(*bytes, textCodec());
        return true;
    }
    // The whole text is known here; the box may still be taking it in when the
    // job goes on. The file's bytes go before the box is given its copy.
    QString text = textCodec().decodeLines(*bytes);
    bytes.reset();
    feed.showPlain(std::move(text));
    return true;
}

void MainWindow::finish_engine_job(EngineMode mode)
{
    const std::filesystem::path folder = folderPath();
    const bool filesDone = loadResult() && reset_transfer_file(folder, kKeyFileName)
        && reset_transfer_file(folder, kDataFileName) && reset_transfer_file(folder, kMessageFileName);
    if (!endJob(mode) && filesDone)
        static_cast<void>(endJob(mode));
}

bool MainWindow::endJob(EngineMode mode)
{
    // The result's own characters, whole, even while the box still lays them out.
    const QString text = ResultFeed::of(*m_text1).text();
    richtext::setTextUnlaidOut(*m_textclip->document(), text);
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

} // namespace quillmark::frontend
