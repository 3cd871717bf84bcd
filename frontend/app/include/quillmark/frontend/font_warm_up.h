#pragma once

#include <thread>

namespace quillmark::frontend {

// Loads the system's font configuration on a thread of its own, so that the
// work overlaps the connection to the window system: on Linux, reading
// fontconfig's files and caches costs a window with text more than any other
// step before its first frame. Start it before QApplication, wait() once that
// exists and before the first text is measured (else Qt does the same work a
// second time); the destructor waits too. Where the platform has no such
// step, it does nothing.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    void wait();

private:
    std::thread m_thread;
};

} // namespace quillmark::frontend
