#pragma once

#include "platform/bounded_read.h"
#include "quillmark/codepage/compact_text.h"
#include "quillmark/codepage/text_codec.h"
#include "quillmark/transfer_files.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <filesystem>

namespace quillmark::frontend {

// A job's result as its collection gives it, in one value: what the window
// hands on (the box, Textclip, the clipboard) and how the collection went.
struct Collected {
    enum class Kind {
        Unread, // message.ect could not be read (`read` says why): the box keeps what it has
        Plain,
        RichText,
    };
    Kind kind = Kind::Unread;
    CompactText text; // a plain result's characters
    QByteArray document; // a rich-text result's bytes
    FileRead read = FileRead::Done; // message.ect
    bool wiped = false; // all three transfer files
    // A decode's numbers could not have been made with its key: no character
    // times the key's digest gives all of them.
    bool wrongKey = false;
};

// The largest result loaded: a 256 MiB file of numbers is the encoding of
// some 36 MB of text, far beyond a message typed or pasted into the window. A
// larger file (a sparse file claiming terabytes...) cannot be loaded, rather
// than holding the window while it is read.
inline constexpr std::size_t kLargestResult = std::size_t{256} << 20;

// One job of the engine as the window runs it, in named steps:
//   1. writeInput: data.ect and key.ect are written (the window then starts
//      the engine and waits its delay);
//   2. collect: message.ect is read and the transfer files are wiped, off the
//      window's thread (ResultLoad); the result box then takes in what was read;
//   3. the window hands the result on (the clipboard, the focus, the button),
//      once, or twice as endsAgain() says.
// The job knows the files and the text's code page; the window owns the
// program, the timers and the controls.
class EngineJob {
public:
    EngineJob(EngineMode mode, std::filesystem::path folder, TextCodec codec);

    EngineMode mode() const { return m_mode; }

    // data.ect holds `text` in the job's code page, each line ended by the
    // transfer files' line end, the last one too; key.ect the mode and `key`.
    // Each write is attempted whatever the other did. True when both files
    // were written whole.
    [[nodiscard]] bool writeInput(const QString& text, const QString& key) const;

    // Reads message.ect and, after a decode, checks the numbers against the
    // key, both as the engine read them from key.ect and data.ect; then wipes
    // key.ect, data.ect and message.ect, each attempted whatever the others
    // did, the key above all: a result that could not be read is no reason to
    // leave it on the disk. Once `stop` is set, the reading ends between two
    // pieces, and the files are wiped all the same. Touches no widget: it runs
    // on a thread of its own (ResultLoad).
    Collected collect(const std::atomic<bool>& stop) const;

    // Whether the hand-on of the result runs a second time. A step of its own
    // can fail for a moment (another program holding the clipboard, the box
    // not yet able to take the focus), and a result that reached the box
    // whole, its files wiped, is worth that second try. After a failed file
    // step the box holds no result of this job, and one try is all it gets.
    static bool endsAgain(bool handedOn, bool collected) { return !handedOn && collected; }

private:
    Collected readResult(const std::atomic<bool>& stop) const;
    bool keyMadeTheNumbers(const std::atomic<bool>& stop) const;

    EngineMode m_mode;
    std::filesystem::path m_folder;
    TextCodec m_codec;
};

// Wipes the three transfer files of `folder`, each attempted whatever the one
// before did: at start-up, at every mode switch and at exit, when no job reads
// them, and wherever a job ends early. True when all three hold CR LF.
bool wipeTransferFiles(const std::filesystem::path& folder);

// What the notice line says when a job's files could not be written in `folder`.
[[nodiscard]] QString inputNotWrittenNotice(const std::filesystem::path& folder);

// What the notice line says of a result file of `folder` that could not be read.
[[nodiscard]] QString unreadResultNotice(FileRead read, const std::filesystem::path& folder);

} // namespace quillmark::frontend
