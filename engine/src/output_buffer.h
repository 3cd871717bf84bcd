#pragma once

// Output to message.ect through one large buffer.

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>

#include "quillmark/file_access.h"

namespace quillmark {

// After a failed write the remaining output is dropped rather than retried:
// the file keeps what reached it, and failed() tells the writer, which stops;
// error() keeps the failed write's own reason.
class OutputBuffer {
public:
#ifdef QUILLMARK_OUTPUT_BUFFER_BYTES
    // The fuzz build's: small, so that short inputs fill and flush it too, and a run
    // allocates no block large enough to be mapped afresh each time.
    static constexpr std::size_t kCapacity = QUILLMARK_OUTPUT_BUFFER_BYTES;
#else
    static constexpr std::size_t kCapacity = std::size_t{1} << 20;
#endif

    // The buffer is left uninitialised: only what is written to it is read.
    explicit OutputBuffer(std::FILE* file) : m_file(file), m_buffer(new char[kCapacity])
    {
    }
    ~OutputBuffer()
    {
        flush();
    }
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    // Room for `count` (at most kCapacity) bytes at the returned position;
    // the caller writes there and then keeps the first `used` of them with
    // advance(). A writing loop so keeps its position in a register rather
    // than in the buffer, and may write past what it keeps.
    char* reserve(std::size_t count)
    {
        if (m_used + count > kCapacity)
            flush();
        return m_buffer.get() + m_used;
    }
    void advance(std::size_t used)
    {
        m_used += used;
    }
    void flush()
    {
        if (m_used > 0 && !m_failed && !writeAll(m_file, std::string_view(m_buffer.get(), m_used))) {
            m_failed = true;
            m_error = errno != 0 ? errno : EIO;
        }
        m_used = 0;
    }
    // Whether a write has failed: what was passed on since is lost.
    bool failed() const
    {
        return m_failed;
    }
    // The errno of the write that failed; 0 while none has.
    int error() const
    {
        return m_error;
    }

private:
    std::FILE* m_file;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_used = 0;
    bool m_failed = false;
    int m_error = 0;
};

} // namespace quillmark
