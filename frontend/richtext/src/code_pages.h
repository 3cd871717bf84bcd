#pragma once

#include <array>

// Single-byte code pages that RTF documents name with \ansicpg, \mac, \pc, \pca or a
// font's \fcharset. Internal to the reader; Windows-1252 itself lives in cp1252.h.
namespace quillmark::richtext::codepages {

// The characters of bytes 0x80 to 0xFF; bytes below 0x80 are ASCII in every table.
using HighHalf = std::array<char16_t, 128>;

// The table of a code page number, or nullptr when the reader does not know it.
const HighHalf* table(int codePage);

// The code page a font's \fcharset stands for, or 0 when the charset names none
// of its own (ANSI default, symbol fonts, unknown values).
int codePageOfCharset(int charset);

} // namespace quillmark::richtext::codepages
