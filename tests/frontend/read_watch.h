#pragma once

// A name that shows whether anything opened it to read, where the platform
// can show that (read_watch_posix.cpp, read_watch_win32.cpp).

#include <QString>

#include <memory>

namespace quillmark::frontend::test {

// On POSIX a FIFO at `path`: a reader would wait for a writer for ever, so the
// watch lets every reader through at once (it reads an empty file) and records
// that one came; a fault shows as a failed check, not a hang. Windows has no
// FIFOs and tells nobody of an open: there the name holds an empty file, and
// no reader is ever recorded.
class ReadWatch {
public:
    explicit ReadWatch(const QString& path);
    ~ReadWatch();
    ReadWatch(const ReadWatch&) = delete;
    ReadWatch& operator=(const ReadWatch&) = delete;

    // Whether the name was made.
    bool made() const;
    // Whether anything has opened it to read.
    bool opened() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace quillmark::frontend::test
