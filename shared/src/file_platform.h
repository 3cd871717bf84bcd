#pragma once

// The steps of replaceFile that differ by platform (file_posix.cpp,
// file_win32.cpp); replaceFile itself is written once, in file_access.cpp,
// with the unique names both sides use.

#include <cstdio>
#include <filesystem>

namespace quillmark::detail {

// A name beside `path` that no other writer picks: its own name, a random
// number and `suffix` (file_access.cpp).
std::filesystem::path uniqueNameBeside(const std::filesystem::path& path, const char* suffix);

// Creates `path` for writing in binary, only where no name is there (a link
// counts as a name); the new file gets the access a newly created file gets.
// nullptr when it cannot, with `taken` set when the reason is a name already there.
std::FILE* createNewFile(const std::filesystem::path& path, bool& taken);

// Flushes the stream and the system's buffers to the disk, then closes the
// stream whatever happened; reports whether every step succeeded.
bool commitAndClose(std::FILE* file);

// Gives the file `from` the name `to` in one step, replacing what `to` named
// (a link itself, never its target).
bool renameOver(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace quillmark::detail
