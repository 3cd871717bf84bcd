#pragma once

#include <array>

// The single-byte code pages that have a table here: the Windows ANSI pages, two OEM
// pages and Mac Roman. Internal to the library; TextCodec is their public face.
namespace quillmark::codepage {

// The characters of bytes 0x80 to 0xFF; bytes below 0x80 are ASCII in every table.
using HighHalf = std::array<char16_t, 128>;

/// The table of single-byte `codePage`, or nullptr when there is none here.
const HighHalf* table(int codePage);

} // namespace quillmark::codepage
