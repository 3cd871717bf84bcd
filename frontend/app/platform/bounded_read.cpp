#include "platform/bounded_read.h"

#include "quillmark/file_access.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>

namespace quillmark::frontend {

FileRead readFilePieces(const std::filesystem::path& path, std::size_t bound, PastTheBound past,
    const std::function<void(QByteArrayView piece, std::uintmax_t reportedSize)>& take, const std::atomic<bool>* stop)
{
    // The size the file system reports is only a first look, to give up on a
    // file too large (a sparse file claiming terabytes...) before reading it
    // and to take the memory at once: the reading below keeps to the bound
    // whatever the file does meanwhile.
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        size = 0;
    else if (size > bound && past == PastTheBound::Fail)
        return FileRead::TooLarge;
    const auto stopped = [stop] { return stop != nullptr && stop->load(std::memory_order_relaxed); };
    if (stopped())
        return FileRead::Stopped;
    const OwnedFile file(openFileForReading(path));
    if (!file) {
        // Said apart for the user; the open itself is what decides.
        const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
        if (status.type() == std::filesystem::file_type::not_found)
            return FileRead::Missing;
        if (!error && status.type() != std::filesystem::file_type::regular)
            return FileRead::NotAPlainFile;
        return FileRead::Failed;
    }
    const auto buffer = std::make_unique<char[]>(kFilePiece);
    std::size_t handed = 0;
    std::size_t got = 0;
    bool beyond = false;
    // fread() fills the buffer but at the file's end, so every piece but the last is whole.
    while (!beyond && (got = std::fread(buffer.get(), 1, kFilePiece, file.get())) > 0) {
        const std::size_t room = bound - handed;
        beyond = got > room;
        const std::size_t piece = beyond ? room : got;
        if (piece > 0)
            take(QByteArrayView(buffer.get(), static_cast<qsizetype>(piece)), std::min<std::uintmax_t>(size, bound));
        handed += piece;
        if (stopped())
            return FileRead::Stopped;
    }
    if (beyond && past == PastTheBound::Fail)
        return FileRead::TooLarge;
    return std::ferror(file.get()) == 0 ? FileRead::Done : FileRead::Failed;
}

std::optional<QByteArray> readFileWithin(const std::filesystem::path& path, std::size_t bound, PastTheBound past)
{
    QByteArray bytes;
    const FileRead read = readFilePieces(path, bound, past, [&bytes](QByteArrayView piece, std::uintmax_t size) {
        if (bytes.isEmpty())
            bytes.reserve(static_cast<qsizetype>(size));
        bytes.append(piece);
    });
    if (read != FileRead::Done)
        return std::nullopt;
    return bytes;
}

} // namespace quillmark::frontend
