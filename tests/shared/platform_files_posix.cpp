#include "platform_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmark::testing {

namespace {

bool statusOf(const std::filesystem::path& path, struct stat& info)
{
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

NameFacts factsOf(const std::filesystem::path& path)
{
    struct stat info {};
    if (!statusOf(path, info))
        return {};
    return {S_ISREG(info.st_mode), static_cast<std::uint64_t>(info.st_nlink)};
}

std::string accessOf(const std::filesystem::path& path)
{
    struct stat info {};
    if (!statusOf(path, info))
        return "missing";
    char text[8] = {};
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    return text;
}

bool isOwnerOnly(const std::filesystem::path& path)
{
    return accessOf(path) == "0600";
}

void shareWithEveryone(const std::filesystem::path& path)
{
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0) << path;
}

void withoutWaitingOn(const std::filesystem::path& path, const std::function<void()>& step)
{
    auto done = std::async(std::launch::async, step);
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
        done.get();
        return;
    }
    ADD_FAILURE() << "waited on the FIFO " << path;
    // Opening for writing succeeds only when a reader waits; opening for
    // reading always does, and releases a waiting writer.
    for (const int flags : {O_WRONLY | O_NONBLOCK, O_RDONLY | O_NONBLOCK}) {
        const int fd = ::open(path.c_str(), flags);
        if (fd >= 0) {
            done.wait();
            ::close(fd);
            break;
        }
    }
    done.get();
}

} // namespace quillmark::testing
