#pragma once

#include <QByteArray>

#include <cstddef>
#include <filesystem>
#include <optional>

namespace quillmark::frontend {

// What a file's bytes past the bound do.
enum class PastTheBound {
    Fail, // the file is not read: nothing
    Ignored, // the bytes up to the bound are the file's
};

// The bytes of a regular file (see openFileForReading), at most `bound` of
// them; nothing when it cannot be opened or read. However large the file
// claims to be or grows while it is read, no more than `bound` bytes are held.
std::optional<QByteArray> readFileWithin(const std::filesystem::path& path, std::size_t bound, PastTheBound past);

} // namespace quillmark::frontend
