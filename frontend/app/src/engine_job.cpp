#include "quillmark/frontend/main_window.h"

#include "box_text.h"
#include "quillmark/codepage/text_codec.h"
#include "quillmark/frontend/clipboard.h"
#include "quillmark/frontend/platform.h"
#include "quillmark/richtext/rich_text_reader.h"
#include "result_feed.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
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

// Gives a box that is never shown the text that setPlainText() would, without
// laying it out. Its layout lays a paragraph out at once when an edit leaves
// the number of paragraphs as it was, and only marks it for later otherwise;
// so the text goes in by way of two paragraphs. The text's line ends go in as
// line separators, which the box reports as the same line ends: one paragraph
// costs nothing per line, where a paragraph per line costs a block each.
void setTextUnlaidOut(QPlainTextEdit& box, const QString& text)
{
    constexpr qsizetype kPiece = 1 << 16;
    QTextDocument& document = *box.document();
    const bool undo = document.isUndoRedoEnabled();
    // As in setPlainText(): no undo step, and the box unmodified afterwards.
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    // Positions, not moves: a move would lay out the paragraph it starts in.
    cursor.beginEditBlock();
    cursor.setPosition(0);
    cursor.setPosition(document.characterCount() - 1, QTextCursor::KeepAnchor);
    cursor.insertText(QStringLiteral("\n"));
    cursor.endEditBlock();
    cursor.beginEditBlock();
    cursor.setPosition(0);
    cursor.setPosition(document.characterCount() - 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    if (!text.contains(u'\n')) {
        cursor.insertText(text);
    } else {
        // In pieces, so that no second whole copy of the text is made.
        for (qsizetype at = 0; at < text.size(); at += kPiece) {
            QString piece = text.mid(at, kPiece);
            piece.replace(u'\n', QChar(QChar::LineSeparator));
            cursor.insertText(piece);
        }
    }
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
    document.setModified(false);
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

void MainWindow::start_engine_job(EngineMode mode)
{
    const std::filesystem::path folder = folderPath();
    if (mode == EngineMode::Decode)
        ResultFeed::of(*m_text1).clear();

    QString text = boxText(*m_text3->document());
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
    setTextUnlaidOut(*m_textclip, text);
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
