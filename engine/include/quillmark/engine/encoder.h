#pragma once

// Encoding as the engine streams it: text in, products out.

#include <cstdint>
#include <cstdio>
#include <span>

#include "quillmark/engine/text_reader.h"

namespace quillmark {

// Writes to `message` the product of every character of `first` and of the
// pieces `data` gives after it, each product followed by a blank. A CR that a
// LF follows, in a piece or across two, is left out: the pair is the one
// character LF. Returns whether every byte was handed to `message`; at the
// first write that fails, reading and writing stop, and errno is left as that
// write set it.
bool writeProducts(std::span<const char> first, TextModeReader& data, std::int32_t digest, std::FILE* message);

} // namespace quillmark
