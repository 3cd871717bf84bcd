#pragma once

// The steps of openTransferFileForWriting and replaceFile that differ by
// platform (file_posix.cpp, file_win32.cpp). The policies themselves, which
// step follows which and when to try again, are written once, in
// file_access.cpp, with the unique names both sides use.

#include <cstdio>
#include <filesystem>

namespace quillmark::detail {

// A name beside `path` that no other writer picks: its own name, a random
// number and `suffix` (file_access.cpp).
std::filesystem::path uniqueNameBeside(const std::filesystem::path& path, const char* suffix);

// How an attempt to open an existing name for writing ended.
enum class Existing {
    Ours, // a regular file of ours with no other name: the stream holds it
    Missing, // no name there
    NotOurs, // something else is there: to be replaced
    Unopenable, // a folder, a file we may not write...: give up
};

// Opens what `path` names for writing in binary, neither truncating it nor
// following a link nor waiting on a FIFO or device. `file` receives the
// stream when the outcome is Ours, nullptr otherwise.
Existing openExisting(const std::filesystem::path& path, std::FILE*& file);

// Empties a file that openExisting found ours and narrows its access to its
// owner alone (mode 0600; an access list that grants the current user alone).
// The narrowing is attempted, not required: false only when the file could not
// be emptied.
bool truncateAndNarrow(std::FILE* file);

// Removes the name `path` itself (a link, never its target; never a folder).
// True when the name is free afterwards, also when there was none.
bool removeName(const std::filesystem::path& path);

// The access a file created by createNewFile gets.
enum class NewFileAccess {
    OwnerOnly, // as truncateAndNarrow leaves a file, whatever the umask or the folder's inheritable entries
    Default, // what a newly created file gets: the umask's mode, the folder's access list
};

// Creates `path` for writing in binary, only where no name is there (a link
// counts as a name). nullptr when it cannot, with `taken` set when the reason
// is a name already there.
std::FILE* createNewFile(const std::filesystem::path& path, NewFileAccess access, bool& taken);

// Flushes the stream and the system's buffers to the disk, then closes the
// stream whatever happened; reports whether every step succeeded.
bool commitAndClose(std::FILE* file);

// Gives the file `from` the name `to` in one step, replacing what `to` named
// (a link itself, never its target).
bool renameOver(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace quillmark::detail
