#include "bounded_read.h"

#include "quillmark/file_access.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>

namespace quillmark::frontend {

bool readFilePieces(const std::filesystem::path& path, std::size_t bound, PastTheBound past,
    const std::function<void(QByteArrayView piece, std::uintmax_t reportedSize)>& take)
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
        return false;
    const OwnedFile file(openFileForReading(path));
    if (!file)
        return false;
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
    }
    return !(beyond && past == PastTheBound::Fail) && std::ferror(file.get()) == 0;
}

std::optional<QByteArray> readFileWithin(const std::filesystem::path& path, std::size_t bound, PastTheBound past)
{
    QByteArray bytes;
    const bool read = readFilePieces(path, bound, past, [&bytes](QByteArrayView piece, std::uintmax_t size) {
        if (bytes.isEmpty())
            bytes.reserve(static_cast<qsizetype>(size));
        bytes.append(piece);
    });
    if (!read)
        return std::nullopt;
    return bytes;
}

} // namespace quillmark::frontend
