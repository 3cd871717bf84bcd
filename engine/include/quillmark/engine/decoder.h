#pragma once

// Decoding as the engine streams it: numbers in, characters out.

#include <cstdint>
#include <cstdio>
#include <functional>

#include "quillmark/engine/text_reader.h"

namespace quillmark {

struct DecodeOutcome {
    bool anyNumber = false; // at least one number was read
    bool unwritable = false; // message.ect could not be created for it
    bool complete = true; // every byte written reached the file, which closed without error
    int error = 0; // when not complete: the errno of the write, flush or close that failed first
};

// Reads the numbers of `data` up to the first failed read and writes the
// character of each, every line feed as CR LF, to the file `openMessage`
// creates when the first number has been read (nullptr when it cannot). That
// file is closed, and so flushed, on return. At the first write that fails,
// reading and writing stop.
DecodeOutcome writeCharacters(
    TextModeReader& data, std::int32_t digest, const std::function<std::FILE*()>& openMessage);

} // namespace quillmark
