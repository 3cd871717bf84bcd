#include "quillmark/written_file.h"

namespace quillmark {

bool closeWrittenFile(std::FILE* file)
{
    const bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0;
    const bool closed = std::fclose(file) == 0;
    return flushed && closed;
}

} // namespace quillmark
