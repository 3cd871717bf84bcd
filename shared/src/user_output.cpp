#include "quillmark/user_files.h"

#include "file_platform.h"

#include <cerrno>
#include <optional>
#include <system_error>

namespace quillmark {

namespace {

// The regular file OUTPUT names, through any symbolic links; nothing when it
// names something else, or a link that leads nowhere (written in place, as
// `> path` would create the file the link names).
std::optional<std::filesystem::path> regularTarget(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return path;
    if (status.type() == std::filesystem::file_type::regular)
        return path;
    if (status.type() != std::filesystem::file_type::symlink)
        return std::nullopt;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::filesystem::path target = std::filesystem::canonical(path, error);
    if (error)
        return std::nullopt;
    return target;
}

} // namespace

UserOutput::UserOutput(
    const std::filesystem::path& path, std::FILE* input, std::FILE* key, Access access, const Naming& naming)
{
    m_isInput = input != nullptr && isFileAt(input, path);
    m_isKey = !m_isInput && key != nullptr && isFileAt(key, path);
    if (m_isInput || m_isKey) {
        errno = EINVAL;
        return;
    }
    const std::optional<std::filesystem::path> target = regularTarget(path);
    if (!target) {
        bool isInputAfterAll = false;
        m_file = openUserFileForWriting(path, input, isInputAfterAll);
        m_isInput = isInputAfterAll;
        return;
    }
    std::error_code error;
    const std::filesystem::file_status existing = std::filesystem::status(*target, error);
    const bool replaces = !error && std::filesystem::is_regular_file(existing);
    // A random name is taken only by a writer that picked the same number at
    // the same moment; a few tries make that as good as impossible.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const std::filesystem::path temporary = detail::uniqueNameBeside(*target, ".part");
        naming(temporary);
        bool taken = false;
        m_file = detail::createNewFile(temporary,
            access == Access::OwnerOnly ? detail::NewFileAccess::OwnerOnly : detail::NewFileAccess::Default, taken);
        if (m_file == nullptr) {
            if (taken)
                continue;
            return;
        }
        m_target = *target;
        m_temporary = temporary;
        if (replaces) {
            std::error_code ignored;
            std::filesystem::permissions(m_temporary, existing.permissions(), ignored);
        }
        return;
    }
    errno = EEXIST;
}

UserOutput::~UserOutput()
{
    if (m_file != nullptr)
        std::fclose(m_file);
    discard();
}

std::FILE* UserOutput::release()
{
    std::FILE* file = m_file;
    m_file = nullptr;
    return file;
}

bool UserOutput::commit()
{
    if (m_temporary.empty())
        return true;
    if (!detail::renameOver(m_temporary, m_target)) {
        const int error = errno;
        discard();
        errno = error;
        return false;
    }
    m_temporary.clear();
    return true;
}

void UserOutput::discard()
{
    if (m_temporary.empty())
        return;
    const int error = errno;
    std::error_code ignored;
    std::filesystem::remove(m_temporary, ignored);
    m_temporary.clear();
    errno = error;
}

} // namespace quillmark
