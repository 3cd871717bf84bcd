#include "quillmark/transfer_files.h"

#include <cstdio>

namespace quillmark {

// On Windows a new file inherits the folder's access list; the program folder
// is the user's own, so no further narrowing is attempted here.
std::FILE* openTransferFileForWriting(const std::filesystem::path& path)
{
    return ::_wfopen(path.c_str(), L"wb");
}

// _wfopen refuses folders by itself.
std::FILE* openFileForReading(const std::filesystem::path& path)
{
    return ::_wfopen(path.c_str(), L"rb");
}

} // namespace quillmark
