#pragma once

// How both programs open the files of the program folder. Whatever sits under
// one of their names, nothing but a regular file is ever read or written:
// a symbolic link is never followed, a FIFO or device never waited on, and a
// name that is not a plain file of ours is replaced by a fresh file rather
// than written through.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

namespace quillmark {

// A stream that closes itself, for a reader whose close can report nothing
// worth acting on.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens a transfer file for writing, truncating it. The file written is always
// a regular file of ours: readable and writable by its owner only (on Windows,
// an access list that grants the current user alone), with no other name. An
// existing regular file that is ours is truncated and brought to that access;
// any other name (a symbolic link, a FIFO, a device, a file with more names,
// a file not the user's: another owner's on POSIX, one whose access list the
// user may not set on Windows) is removed and a fresh file created in its
// place, so nothing outside the folder is ever written. Returns nullptr when the file cannot be
// opened: a folder, a file we may not write, a name we may not remove. The
// stream is binary: callers write CR LF themselves.
[[nodiscard]] std::FILE* openTransferFileForWriting(const std::filesystem::path& path);

// Whether `path` is already a transfer file as openTransferFileForWriting
// leaves one (a regular file of ours, owner-only, with no other name) holding
// exactly `bytes`, so that writing them again would change nothing. Follows no
// link and waits on no FIFO or device. Always false on Windows, where an
// access list would have to be read to know, and the file is written again.
[[nodiscard]] bool holdsAlready(const std::filesystem::path& path, std::string_view bytes);

// Opens a regular file for reading in binary, without following a symbolic
// link at the name and without waiting on a FIFO or device. Anything else
// than a regular file (a link, a folder, a FIFO, a device) cannot be opened:
// nullptr.
[[nodiscard]] std::FILE* openFileForReading(const std::filesystem::path& path);

// Whether anyone but the file's owner may read `file`, which a file holding a
// secret should not allow: on POSIX its group or others may read it; on
// Windows its access list lets in someone besides the user, the system and
// the administrators (who can read every file anyway). A pipe or device that
// has no such access says no.
[[nodiscard]] bool readableByOthers(std::FILE* file);

// Writes all of `bytes` to `file`, a stream in binary mode, after what it
// holds buffered; reports whether every byte got there. On failure errno is
// the error of the write that failed (ENOSPC for a full disk), on every
// platform: a write that gets only part of the bytes through is followed by
// one for the rest, which tells why.
using FileWriter = bool (*)(std::FILE* file, std::string_view bytes);
[[nodiscard]] bool writeAll(std::FILE* file, std::string_view bytes);

// Puts a file holding `bytes` in place of `path` in one step: the bytes go to a
// new file beside it, reach the disk, and the new file then takes the name.
// Whatever fails meanwhile (a full disk, a crash), `path` holds its old
// content or the new, never a part. A symbolic link at `path` is replaced,
// not followed. The new file has the access a newly created file gets. Reports
// whether the new content is in place; on failure nothing is left behind.
// `write` is the step that writes the bytes (replaceable to test a failure).
[[nodiscard]] bool replaceFile(const std::filesystem::path& path, std::string_view bytes, FileWriter write = writeAll);

} // namespace quillmark
