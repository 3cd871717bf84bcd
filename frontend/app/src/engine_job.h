#pragma once

#include "quillmark/codepage/text_codec.h"
#include "quillmark/transfer_files.h"

#include <QString>

#include <filesystem>

namespace quillmark::frontend {

struct ReadResult;

// One job of the engine as the window runs it, in named steps:
//   1. writeInput: data.ect and key.ect are written (the window then starts
//      the engine and waits its delay);
//   2. collect: message.ect is read and the transfer files are wiped, off the
//      event loop; the result box then takes in what was read;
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
    // Each write is attempted whatever the other did; a failure is not
    // reported here: the engine finds the file missing and says so.
    void writeInput(const QString& text, const QString& key) const;

    // Reads message.ect, then wipes key.ect, data.ect and message.ect; the
    // first step that fails skips the rest (the files are wiped again at the
    // next mode switch and at exit). `wiped` tells whether all three were.
    // Touches no widget: it runs on a thread of its own (ResultFeed::load).
    ReadResult collect(bool& wiped) const;

    // Whether the hand-on of the result runs a second time. A step of its own
    // can fail for a moment (another program holding the clipboard, the box
    // not yet able to take the focus), and a result that reached the box
    // whole, its files wiped, is worth that second try. After a failed file
    // step the box holds no result of this job, and one try is all it gets.
    static bool endsAgain(bool handedOn, bool collected) { return !handedOn && collected; }

private:
    ReadResult readResult() const;

    EngineMode m_mode;
    std::filesystem::path m_folder;
    TextCodec m_codec;
};

// Wipes the three transfer files of `folder`, each attempted whatever the one
// before did: at start-up, at every mode switch and at exit, when no job reads them.
void wipeTransferFiles(const std::filesystem::path& folder);

} // namespace quillmark::frontend
