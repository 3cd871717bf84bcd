#pragma once

// key.ect as the engine reads it: the mode line, then the key line. The run
// reads it so, and so does keyFileDigest (key_check.h) for the window.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "quillmark/engine/text_reader.h"

namespace quillmark {

// The pieces key.ect is read in: it holds one short line and the key.
inline constexpr std::size_t kKeyFileChunkSize = 4096;

struct KeyFileLines {
    bool decode = false; // mode 1; mode 0 is encoding
    std::int32_t digest = 0;
};

// Reads the mode as a formatted boolean (white space, an optional sign, then
// digits whose value is 0 or 1; -0 is 0), discards the rest of its line and
// digests the next line, up to its line feed or the end of the text, as the
// key. Nothing when the mode is not 0 or 1 or the key is missing or empty: the
// run then answers #error4.
std::optional<KeyFileLines> readKeyFile(TextModeReader& reader);

} // namespace quillmark
