#include "quillmark/file_access.h"

#include "file_platform.h"

#include <cstdint>
#include <random>
#include <string>
#include <system_error>

namespace quillmark {

namespace detail {

std::filesystem::path uniqueNameBeside(const std::filesystem::path& path, const char* suffix)
{
    std::random_device random;
    const std::uint64_t number = (std::uint64_t{random()} << 32) ^ random();
    std::filesystem::path name = path;
    name += "." + std::to_string(number) + suffix;
    return name;
}

} // namespace detail

bool writeAll(std::FILE* file, std::string_view bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool replaceFile(const std::filesystem::path& path, std::string_view bytes, FileWriter write)
{
    // A random name is taken only by a writer that picked the same number at
    // the same moment; a few tries make that as good as impossible.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const std::filesystem::path temporary = detail::uniqueNameBeside(path, ".new");
        bool taken = false;
        std::FILE* file = detail::createNewFile(temporary, taken);
        if (file == nullptr) {
            if (taken)
                continue;
            return false;
        }
        const bool written = write(file, bytes);
        const bool committed = detail::commitAndClose(file);
        if (written && committed && detail::renameOver(temporary, path))
            return true;
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    return false;
}

} // namespace quillmark
