#include "bounded_read.h"

#include "quillmark/file_access.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <system_error>

namespace quillmark::frontend {

std::optional<QByteArray> readFileWithin(const std::filesystem::path& path, std::size_t bound, PastTheBound past)
{
    // The size the file system reports is only a first look, to give up on a
    // file too large (a sparse file claiming terabytes...) before reading it
    // and to take the memory at once: the reading below keeps to the bound
    // whatever the file does meanwhile.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > bound && past == PastTheBound::Fail)
        return std::nullopt;
    const OwnedFile file(openFileForReading(path));
    if (!file)
        return std::nullopt;
    QByteArray bytes;
    if (!error)
        bytes.reserve(static_cast<qsizetype>(std::min<std::uintmax_t>(size, bound)));
    char buffer[65536];
    std::size_t got = 0;
    bool beyond = false;
    while (!beyond && (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        const std::size_t room = bound - static_cast<std::size_t>(bytes.size());
        beyond = got > room;
        bytes.append(buffer, static_cast<qsizetype>(beyond ? room : got));
    }
    if ((beyond && past == PastTheBound::Fail) || std::ferror(file.get()) != 0)
        return std::nullopt;
    return bytes;
}

} // namespace quillmark::frontend
