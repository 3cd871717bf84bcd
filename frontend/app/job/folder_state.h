#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace quillmark::frontend {

// Why the program folder did not take a write, as far as can be seen after
// the fact.
enum class FolderTrouble {
    None, // nothing to see: the folder is there, writable, with room
    Gone, // removed (held by its name alone: moved or renamed too)
    NotWritable, // the file system is read-only, or the folder is not the user's to write
    Full, // the disk holding it has less room than was needed
};

// Looks at `folder` for a write of `needed` bytes that failed.
[[nodiscard]] FolderTrouble folderTrouble(const std::filesystem::path& folder, std::uintmax_t needed);

// The transfer files of `folder` that, after a wipe failed, may still hold
// what a job put there: anything at the name but CR LF alone, an empty file,
// nothing, or a folder. In the order key.ect, data.ect, message.ect.
[[nodiscard]] std::vector<std::string_view> unwipedFiles(const std::filesystem::path& folder);

} // namespace quillmark::frontend
