#pragma once

// What the window tells after a job and a command-line run warns about,
// found by following the text the run reads (TextModeReader::watch).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "quillmark/engine/key_check.h"
#include "quillmark/engine/text_reader.h"
#include "quillmark/transfer_files.h"

namespace quillmark {

class RunWatch {
public:
    // `digest` is the key's, against which decoded numbers are checked.
    RunWatch(EngineMode mode, std::int32_t digest);

    // The next piece the run read.
    void operator()(std::span<const char> piece);

    // Once the run is complete: a line for each warning (a key the numbers do
    // not come from, a byte 26 that ended the text, decoding that stopped
    // before the end of INPUT, named `inputName`), read by `reader`.
    std::vector<std::string> warnings(const TextModeReader& reader, const std::string& inputName);

    // The text checked against the key: its first piece of the engine's
    // size, some 150,000 numbers. Numbers made with another key all fit
    // there only by a chance too small to matter; checking the whole text
    // would cost more than the decoding.
    static constexpr std::size_t kCheckedText = TextModeReader::kDefaultChunkSize;

private:
    void check(std::span<const char> line);
    void findStop();

    bool m_decoding = false;
    std::optional<KeyCheck> m_check; // while the text checked is read
    std::optional<KeyCheck::Verdict> m_verdict;
    std::size_t m_checked = 0; // bytes of text given to the check
    bool m_checkCut = false; // text came that the check was not given
    std::size_t m_lineEnds = 0;
    std::optional<std::size_t> m_stoppedOnLine;
    // The last piece (the reader's, valid until it reads again), the line
    // ends before it, and whether the text before it ended in white space.
    std::span<const char> m_last;
    std::size_t m_lineEndsBeforeLast = 0;
    bool m_lastFollowsSpace = true;
    bool m_lastChecked = false; // wholly given to the check
};

} // namespace quillmark
