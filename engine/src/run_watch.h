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

private:
    void check(std::span<const char> line);

    std::optional<KeyCheck> m_check; // decoding only
    std::optional<KeyCheck::Verdict> m_verdict; // known early when the check settled
    std::size_t m_lineEnds = 0;
    std::optional<std::size_t> m_stoppedOnLine;
};

} // namespace quillmark
