/*
 * Closes a written stream and fails if its error flag is set or the flush or close fails, with
 * errno giving the cause; on success errno is put back.
 */
#include "quillmark/written_file.h"

#include <cerrno>

namespace quillmark {

namespace {

int failedError()
{
    return errno != 0 ? errno : EIO;
}

} // namespace

bool closeWrittenFile(std::FILE* file)
{
    const int before = errno;
    // Cleared so that a failure that sets no errno is reported as EIO, not as a stale error.
    errno = 0;
    int error = 0;
    if (std::fflush(file) != 0)
        error = failedError();
    else if (std::ferror(file) != 0)
        error = EIO;
    errno = 0;
    if (std::fclose(file) != 0 && error == 0)
        error = failedError();
    errno = error != 0 ? error : before;
    return error == 0;
}

} // namespace quillmark
