#pragma once

// The files a user names on the engine's command line. Unlike the transfer
// files, these are the user's own choice, so they are opened as a shell's
// redirections open them: a symbolic link is followed, and any file the
// system can read or write will do (a FIFO, a device, a pipe that /dev/fd
// names). Failures leave errno telling why, on every platform.

#include <cstdio>
#include <filesystem>
#include <functional>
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

// Whether the two streams are one and the same file of any kind: the same
// regular file, pipe, terminal or device.
[[nodiscard]] bool sameFile(std::FILE* first, std::FILE* second);

// Whether `path`, followed through links, names the very file `file` reads or
// writes, of any kind. False when `path` names nothing.
[[nodiscard]] bool isFileAt(std::FILE* file, const std::filesystem::path& path);

// OUTPUT as the command line writes it. A regular file, or a name where there
// is none yet, gets the result in a new file beside it (beside the file a
// symbolic link names), which takes the name only once the result is complete
// (commit) and is removed otherwise (discard): the name holds its old content
// or the whole new one, never a part. The new file gets the access of the file
// it replaces, or for a new name the access a new file gets, or its owner's
// alone. Anything else (a FIFO, a device, a terminal) is written in place, as
// `> path` does. Failures leave errno telling why.
class UserOutput {
public:
    enum class Access {
        Default, // what a newly created file gets
        OwnerOnly, // readable and writable by its owner alone
    };
    // Called with each name the new file is about to be created under, before
    // it is: the caller removes it should the process be ended meanwhile.
    using Naming = std::function<void(const std::filesystem::path& temporary)>;

    // Opens OUTPUT, unless it is the file `input` or `key` reads (either may
    // be nullptr), which would be overwritten while, or after, it is read:
    // then nothing is opened or changed, and isInput() or isKey() says why.
    UserOutput(
        const std::filesystem::path& path, std::FILE* input, std::FILE* key, Access access, const Naming& naming);
    ~UserOutput(); // discards what was not committed
    UserOutput(const UserOutput&) = delete;
    UserOutput& operator=(const UserOutput&) = delete;

    // The stream to write, for the caller to close; nullptr when OUTPUT
    // could not be opened. Once only.
    [[nodiscard]] std::FILE* release();
    bool isInput() const { return m_isInput; }
    bool isKey() const { return m_isKey; }

    // After the stream was closed with every byte written: the new file
    // takes OUTPUT's name. Whether it did; a file written in place always has.
    [[nodiscard]] bool commit();
    // Removes the new file; a file written in place keeps what reached it.
    void discard();

private:
    std::FILE* m_file = nullptr;
    std::filesystem::path m_target; // the name the new file takes
    std::filesystem::path m_temporary; // empty: written in place
    bool m_isInput = false;
    bool m_isKey = false;
};

// The path as a user reads it in a message: its bytes on POSIX, UTF-8 on
// Windows.
[[nodiscard]] std::string displayName(const std::filesystem::path& path);

} // namespace quillmark
