#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace quillmark::frontend {

// What a file's bytes past the bound do.
enum class PastTheBound {
    Fail, // the file is not read: nothing
    Ignored, // the bytes up to the bound are the file's
};

// The size of the pieces readFilePieces() hands on: each but the last is this long.
inline constexpr std::size_t kFilePiece = 65536;

// How a read of a file went.
enum class FileRead {
    Done,
    Missing, // there is nothing under the name
    NotAPlainFile, // a link, a folder, a FIFO, a device...
    TooLarge, // larger than the bound, and the bound says Fail
    Failed, // it could not be opened or read
    Stopped, // asked to stop before the file's end
};

// Reads a regular file (see openFileForReading) from its start, at most
// `bound` bytes of it, handing them to `take` in order, in pieces of
// kFilePiece bytes but the last, with the size the file system first reported
// (0 when it reported none), to take memory at once. Anything but Done when
// the file cannot be opened or read, or is larger than `bound` and `past`
// says Fail: what was handed on is then not the file's. However large the
// file claims to be or grows while it is read, no more than `bound` bytes are
// handed on. With `stop`, the read ends between two pieces once it is set:
// Stopped, what was handed on being only a part.
FileRead readFilePieces(const std::filesystem::path& path, std::size_t bound, PastTheBound past,
    const std::function<void(QByteArrayView piece, std::uintmax_t reportedSize)>& take,
    const std::atomic<bool>* stop = nullptr);

// The bytes of a regular file, as readFilePieces() reads them, whole; nothing
// when it cannot be opened or read.
std::optional<QByteArray> readFileWithin(const std::filesystem::path& path, std::size_t bound, PastTheBound past);

} // namespace quillmark::frontend
