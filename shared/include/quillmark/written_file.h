#pragma once

// Closing a stream that was written, so that no lost byte passes unnoticed.

#include <cstdio>

namespace quillmark {

// Flushes and closes `file`; reports whether everything written to it since
// it was opened reached the file. A write that failed earlier (the stream's
// error flag), the final flush and the close each count: some C runtimes'
// fclose reports success after its own flush failed. On failure errno is the
// error of the step that failed first (EIO for an error flag whose write has
// left no reason); on success errno is left as it was.
[[nodiscard]] bool closeWrittenFile(std::FILE* file);

} // namespace quillmark
