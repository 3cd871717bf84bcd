// The results cut short that only POSIX can make: a file size limit that a
// write reaches half-way (EFBIG), and a small file system that fills up
// (ENOSPC), which takes root to mount (write_failure.h, engine_process_test.cpp
// runs the rows).

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include "write_failure.h"

using namespace quillmark::testing;

namespace {

// What the small file system leaves free for message.ect: less than either
// result needs, more than the code.
constexpr off_t kFreeBytes = 8192;

// Mounts a small file system of its own inside the folder and makes it the
// program folder; false, with the reason, when it cannot.
bool onSmallFileSystem(WriteFailureSetup& s)
{
    if (::geteuid() != 0) {
        s.notRunnable = "needs root: mounting a small file system takes root";
        return false;
    }
    const std::filesystem::path mountPoint = s.folder / "small";
    std::filesystem::create_directory(mountPoint);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0) {
        s.notRunnable = std::string("cannot mount a small file system: ") + std::strerror(errno);
        ADD_FAILURE() << s.notRunnable;
        return false;
    }
    s.undo = [mountPoint] { ::umount2(mountPoint.c_str(), MNT_DETACH); };
    s.folder = mountPoint;
    return true;
}

// Fills the folder's file system with a file of its own, then frees kFreeBytes of it.
void leaveLittleFree(const WriteFailureSetup& s)
{
    const int file = ::open((s.folder / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    const std::string block(4096, 'x');
    off_t size = 0;
    for (ssize_t written; (written = ::write(file, block.data(), block.size())) > 0;)
        size += written;
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_GT(size, kFreeBytes);
    EXPECT_EQ(::ftruncate(file, size - kFreeBytes), 0);
    ::close(file);
}

const WriteFailureRow kPosixRows[] = {
    {"EncodingPastAFileSizeLimit",
        [](WriteFailureSetup& s) -> std::optional<EngineRun> {
            s.put("key.ect", kFailureEncodeKey);
            s.put("data.ect", kFailureText);
            return runEngineWithFileSizeLimit(s.folder, 4096);
        },
        "#error5\r\n"},
    {"DecodingPastAFileSizeLimit",
        [](WriteFailureSetup& s) -> std::optional<EngineRun> {
            s.put("key.ect", kFailureDecodeKey);
            s.put("data.ect", failureNumbers());
            return runEngineWithFileSizeLimit(s.folder, 4096);
        },
        "#error5\r\n"},
    // The code's nine bytes do not fit either: the file is emptied.
    {"NotEvenTheCodeWithinAFileSizeLimit",
        [](WriteFailureSetup& s) -> std::optional<EngineRun> {
            s.put("key.ect", kFailureEncodeKey);
            s.put("data.ect", kFailureText);
            return runEngineWithFileSizeLimit(s.folder, 5);
        },
        ""},
    {"EncodingFillsASmallFileSystem",
        [](WriteFailureSetup& s) -> std::optional<EngineRun> {
            if (!onSmallFileSystem(s))
                return std::nullopt;
            s.put("key.ect", kFailureEncodeKey);
            s.put("data.ect", kFailureText);
            leaveLittleFree(s);
            return runEngineIn(s.folder);
        },
        "#error5\r\n"},
    {"DecodingFillsASmallFileSystem",
        [](WriteFailureSetup& s) -> std::optional<EngineRun> {
            if (!onSmallFileSystem(s))
                return std::nullopt;
            s.put("key.ect", kFailureDecodeKey);
            s.put("data.ect", failureNumbers());
            leaveLittleFree(s);
            return runEngineIn(s.folder);
        },
        "#error5\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Posix, ResultWriteFailure, ::testing::ValuesIn(kPosixRows),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
