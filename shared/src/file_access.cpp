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

std::FILE* openTransferFileForWriting(const std::filesystem::path& path)
{
    // Another process may put a name in place between our steps; each round
    // looks afresh, and creating never opens what it did not create.
    for (int round = 0; round < 3; ++round) {
        std::FILE* file = nullptr;
        switch (detail::openExisting(path, file)) {
        case detail::Existing::Ours:
            // Emptied only now that it is known to be ours.
            if (!detail::truncateAndNarrow(file)) {
                std::fclose(file);
                return nullptr;
            }
            return file;
        case detail::Existing::NotOurs:
            if (!detail::removeName(path))
                return nullptr;
            break;
        case detail::Existing::Missing:
            break;
        case detail::Existing::Unopenable:
            return nullptr;
        }
        bool taken = false;
        if (std::FILE* created = detail::createNewFile(path, detail::NewFileAccess::OwnerOnly, taken))
            return created;
        if (!taken)
            return nullptr;
    }
    return nullptr;
}

bool replaceFile(const std::filesystem::path& path, std::string_view bytes, FileWriter write)
{
    // A random name is taken only by a writer that picked the same number at
    // the same moment; a few tries make that as good as impossible.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const std::filesystem::path temporary = detail::uniqueNameBeside(path, ".new");
        bool taken = false;
        std::FILE* file = detail::createNewFile(temporary, detail::NewFileAccess::Default, taken);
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
