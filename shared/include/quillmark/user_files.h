#pragma once

// The files a user names on the engine's command line. Unlike the transfer
// files, these are the user's own choice, so they are opened as a shell's
// redirections open them: a symbolic link is followed, and any file the
// system can read or write will do (a FIFO, a device, a pipe that /dev/fd
// names). Failures leave errno telling why, on every platform.

#include <cstdio>
#include <filesystem>
#include <string>

namespace quillmark {

// Opens `path` for reading in binary, as `< path` does. nullptr when it cannot
// (a folder cannot be read).
[[nodiscard]] std::FILE* openUserFileForReading(const std::filesystem::path& path);

// Opens `path` for writing in binary, as `> path` does: a missing file is
// created with the access a new file gets, an existing one emptied and
// keeping its access. The one exception: when it is the very file `input`
// reads (nullptr: none), it is left as it is, and nullptr returned with
// `isInput` set, since emptying it would lose the text being read.
[[nodiscard]] std::FILE* openUserFileForWriting(const std::filesystem::path& path, std::FILE* input, bool& isInput);

// Whether the two streams are one and the same regular file: the output would
// then overwrite, or grow, the input while it is read.
[[nodiscard]] bool sameRegularFile(std::FILE* first, std::FILE* second);

// The path as a user reads it in a message: its bytes on POSIX, UTF-8 on
// Windows.
[[nodiscard]] std::string displayName(const std::filesystem::path& path);

} // namespace quillmark
