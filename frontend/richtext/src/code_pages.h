#pragma once

#include <array>

// The code pages that text files and RTF documents use (\ansicpg, \mac, \pc, \pca or a
// font's \fcharset). Internal to the library; TextCodec is the public face of the
// single-byte ones.
namespace quillmark::richtext::codepages {

// The characters of bytes 0x80 to 0xFF; bytes below 0x80 are ASCII in every table.
using HighHalf = std::array<char16_t, 128>;

/// The table of single-byte `codePage`, or nullptr when there is none here.
const HighHalf* table(int codePage);

/// The code page a font's \fcharset stands for, or 0 when the charset names none of its own.
int codePageOfCharset(int charset);

/// Whether `byte` starts a two-byte character in `codePage` (false for single-byte pages).
bool isLeadByte(int codePage, unsigned char byte);

/// Whether `codePage` is one of the double-byte pages (932, 936, 949, 950).
bool isDoubleByte(int codePage);

} // namespace quillmark::richtext::codepages
