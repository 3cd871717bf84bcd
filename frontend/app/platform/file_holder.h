#pragma once

#include <filesystem>

namespace quillmark::frontend {

// Whether another program has `file` open in a way that keeps this one from
// writing it: on Windows, opened without leave for others to write (a backup,
// indexing or scanning program reading it), so that an open for writing fails
// with a sharing violation while it stays open. POSIX has no such hold: false
// there.
//
// Per platform: platform/posix/file_holder.cpp, platform/win32/file_holder.cpp.
[[nodiscard]] bool heldByAnotherProgram(const std::filesystem::path& file);

} // namespace quillmark::frontend
