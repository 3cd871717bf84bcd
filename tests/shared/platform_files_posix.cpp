#include "platform_files.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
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

bool shareWithEveryone(const std::filesystem::path& path)
{
    return ::chmod(path.c_str(), 0644) == 0;
}

bool makeSparseFile(const std::filesystem::path& path, std::uint64_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    const bool sized = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    ::close(fd);
    return sized;
}

namespace {

// What lets a step waiting at a name go on. Reading ends of FIFOs opened to
// release a writer stay open until the step has returned, so that what it
// writes has somewhere to go.
class Release {
public:
    Release() = default;
    Release(const Release&) = delete;
    Release& operator=(const Release&) = delete;
    ~Release()
    {
        for (const int fd : m_readingEnds)
            ::close(fd);
    }

    void at(const std::filesystem::path& path)
    {
        // Opening a FIFO for writing succeeds only when a reader waits, and
        // closing it at once gives that reader the end of the file; opening
        // for reading always succeeds, and lets a waiting writer go on.
        const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            struct stat info {};
            if (::fstat(writer, &info) == 0 && S_ISREG(info.st_mode))
                static_cast<void>(::ftruncate(writer, 0));
            ::close(writer);
            return;
        }
        const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (reader >= 0)
            m_readingEnds.push_back(reader);
    }

private:
    std::vector<int> m_readingEnds;
};

} // namespace

bool withoutWaitingOn(const std::filesystem::path& path, const std::function<void()>& step)
{
    Release release;
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    bool released = false;
    std::thread watch([&] {
        std::unique_lock lock(mutex);
        auto wait = std::chrono::milliseconds(10'000);
        while (!wake.wait_for(lock, wait, [&] { return done; })) {
            released = true;
            release.at(path);
            wait = std::chrono::milliseconds(100);
        }
    });
    // The watch ends however the step does.
    struct Stop {
        std::mutex& mutex;
        std::condition_variable& wake;
        bool& done;
        std::thread& watch;
        ~Stop()
        {
            {
                const std::lock_guard lock(mutex);
                done = true;
            }
            wake.notify_all();
            watch.join();
        }
    };
    {
        const Stop stop{mutex, wake, done, watch};
        step();
    }
    return !released;
}

} // namespace quillmark::testing
