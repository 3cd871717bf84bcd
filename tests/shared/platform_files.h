#pragma once

// What the file tests need to see of a name, and to do to a file, said once in
// each platform's own terms (platform_files_posix.cpp, platform_files_win32.cpp),
// so that one test states one behaviour for every platform. Free of any test
// framework, so that GoogleTest and Qt Test programs both use it: each call
// reports what it did, and the caller checks that in its own framework.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace quillmark::testing {

// A name as it is: a link at the name is looked at, never followed.
struct NameFacts {
    bool regularFile = false; // a plain file: no folder, link, FIFO or device; false when nothing is there
    std::uint64_t names = 0; // how many names the file has
};
[[nodiscard]] NameFacts factsOf(const std::filesystem::path& path);

// The access a file grants, in the platform's own words: the permission bits
// in octal on POSIX, the access list in SDDL on Windows. The same words mean
// the same access.
[[nodiscard]] std::string accessOf(const std::filesystem::path& path);

// Whether the file lets the user in and nobody else, as a transfer file must:
// mode 0600 on POSIX; on Windows an access list whose every entry allows the
// user (or the system itself), none inherited from the folder.
[[nodiscard]] bool isOwnerOnly(const std::filesystem::path& path);

// Lets everybody read the file, as an ordinary document may: mode 0644 on
// POSIX; on Windows an access list of its own that gives the user everything
// and everybody reading. Reports whether it did.
[[nodiscard]] bool shareWithEveryone(const std::filesystem::path& path);

// Makes a new file of `size` bytes that takes no room on the disk, as a
// hostile folder may hold: a file with a hole on POSIX, a sparse file on
// Windows. Reports whether it did.
[[nodiscard]] bool makeSparseFile(const std::filesystem::path& path, std::uint64_t size);

// Runs `step` on the calling thread; when the code under test is wrong, it may
// wait on a FIFO at `path` or read a file there without end. Past a generous
// deadline, and again every tenth of a second until the step returns, the
// FIFO's other end is opened, which lets a waiting open() return, and a plain
// file there is emptied, which ends a read. Returns false when the deadline
// came, so that the test fails instead of hanging. (Windows has no FIFOs: the
// step just runs.)
[[nodiscard]] bool withoutWaitingOn(const std::filesystem::path& path, const std::function<void()>& step);

} // namespace quillmark::testing
