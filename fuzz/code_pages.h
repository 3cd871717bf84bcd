#pragma once

// The single-byte code pages the reader's fuzzers decode with: every input meets one,
// picked by its length, so that a corpus meets them all.
#include "quillmark/codepage/text_codec.h"

#include <array>
#include <cstddef>
#include <cstdlib>

namespace quillmark::fuzzing {

inline constexpr std::array<int, 13> kCodePages
    = {1252, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258, 874, 437, 850, 10000};

inline TextCodec codecForLength(std::size_t size)
{
    const auto codec = TextCodec::forCodePage(kCodePages[size % kCodePages.size()]);
    if (!codec)
        std::abort(); // a page of the list has no table
    return *codec;
}

} // namespace quillmark::fuzzing
