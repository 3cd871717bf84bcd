#pragma once

// What RTF documents say about their code pages beyond the single-byte tables of
// TextCodec: the page a font's \fcharset stands for, and the double-byte pages'
// lead bytes. Internal to the library.
namespace quillmark::richtext::codepages {

/// The code page a font's \fcharset stands for, or 0 when the charset names none of its own.
int codePageOfCharset(int charset);

/// Whether `byte` starts a two-byte character in `codePage` (false for single-byte pages).
bool isLeadByte(int codePage, unsigned char byte);

/// Whether `codePage` is one of the double-byte pages (932, 936, 949, 950).
bool isDoubleByte(int codePage);

} // namespace quillmark::richtext::codepages
