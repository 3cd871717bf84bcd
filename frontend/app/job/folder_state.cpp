#include "job/folder_state.h"

#include "platform/bounded_read.h"
#include "platform/program_folder.h"
#include "quillmark/transfer_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <system_error>

namespace quillmark::frontend {

namespace {

// Whether a new file can be made in `folder`: the one check that sees a
// read-only drive on Windows, whose folders carry no mark of it that the
// access check looks at. Made empty, it needs no room on a full disk.
bool takesANewFile(const QFileInfo& folder)
{
    QTemporaryFile probe(QDir(folder.absoluteFilePath()).filePath(QStringLiteral(".write-check-XXXXXX")));
    return probe.open();
}

} // namespace

FolderTrouble folderTrouble(const std::filesystem::path& folder, std::uintmax_t needed)
{
    // The window holds its folder by a handle where the system allows it, so
    // a folder moved or renamed is still there; one removed is not.
    const QFileInfo info(folder);
    if (!info.isDir() || programFolderRemoved(folder))
        return FolderTrouble::Gone;
    // Asks the system for this process's right to write (POSIX: access(),
    // which a read-only file system fails even for root), then tries it.
    if (!info.isWritable() || !takesANewFile(info))
        return FolderTrouble::NotWritable;
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(folder, error);
    if (!error && space.available < needed)
        return FolderTrouble::Full;
    return FolderTrouble::None;
}

std::vector<std::string_view> unwipedFiles(const std::filesystem::path& folder)
{
    std::vector<std::string_view> left;
    for (const std::string_view name : kTransferFileNames) {
        const std::filesystem::path path = folder / name;
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
        if (status.type() == std::filesystem::file_type::not_found
            || status.type() == std::filesystem::file_type::directory)
            continue;
        // A link, or a file whose bytes cannot be read, is counted as holding them.
        const auto bytes = readFileWithin(path, kLineEnd.size() + 1, PastTheBound::Ignored);
        if (bytes && bytes->isEmpty())
            continue;
        if (!bytes || std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())) != kLineEnd)
            left.push_back(name);
    }
    return left;
}

} // namespace quillmark::frontend
