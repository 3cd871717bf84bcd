/*
 * Hands out a file's or a string's bytes piece by piece: the text stops at the first byte 26, and
 * with m_joinCrLf set a CR that a LF follows is dropped. next() draws raw bytes through fill(),
 * cuts and compacts them in place, and passes each piece through given() to the watcher. The
 * pieces are spans into one buffer, so a later next() overwrites them.
 */
#include "quillmark/engine/text_reader.h"

#include <algorithm>
#include <cstring>

namespace quillmark {

namespace {
constexpr char kEndOfFileByte = 26;
}

std::span<const char> textBeforeEndOfFile(std::span<const char> bytes)
{
    if (bytes.empty())
        return bytes;
    const void* const stop = std::memchr(bytes.data(), kEndOfFileByte, bytes.size());
    if (stop == nullptr)
        return bytes;
    return bytes.first(static_cast<std::size_t>(static_cast<const char*>(stop) - bytes.data()));
}

// At least two bytes: a CR held over takes the first, and fill() must still have room for one, or
// its zero would pass for the end.
TextModeReader::TextModeReader(std::FILE* file, std::size_t chunkSize)
    : m_file(file), m_bufferSize(std::max<std::size_t>(chunkSize, 2)), m_buffer(new char[m_bufferSize])
{
}

TextModeReader::TextModeReader(std::string bytes, std::size_t chunkSize)
    : m_memory(std::move(bytes)), m_bufferSize(std::max<std::size_t>(chunkSize, 2)), m_buffer(new char[m_bufferSize])
{
}

std::size_t TextModeReader::fill(char* into, std::size_t capacity)
{
    // The end of the file is final: a terminal gives more after the end of
    // input the user typed, which a large fread would read on, past it.
    if (m_file != nullptr)
        return std::feof(m_file) ? 0 : std::fread(into, 1, capacity, m_file);
    const std::size_t count = std::min(capacity, m_memory.size() - m_memoryOffset);
    std::memcpy(into, m_memory.data() + m_memoryOffset, count);
    m_memoryOffset += count;
    return count;
}

std::span<const char> TextModeReader::given(std::span<const char> piece)
{
    if (m_watcher)
        m_watcher(piece);
    return piece;
}

std::span<const char> TextModeReader::next()
{
    while (!m_ended) {
        char* const buffer = m_buffer.get();
        std::size_t size = 0;
        if (m_pendingCr) {
            buffer[size++] = '\r';
            m_pendingCr = false;
        }
        const std::size_t fresh = fill(buffer + size, m_bufferSize - size);
        // No return yet: a CR carried over is still in the buffer and goes out in this last round.
        if (fresh == 0)
            m_ended = true;
        const std::size_t text = textBeforeEndOfFile({buffer + size, fresh}).size();
        if (text < fresh)
            m_ended = m_endedAt26 = true;
        size += text;

        if (!m_joinCrLf) {
            if (size > 0)
                return given({buffer, size});
            continue;
        }

        // Drop each CR that a LF follows. A CR at the end of the piece waits
        // for the next one, unless the text has ended there.
        std::size_t kept = 0;
        std::size_t from = 0;
        // With a, CR, LF, b, CR in the buffer and more to come, the first CR is dropped, LF and b
        // close up behind a, kept ends at 3 and the last CR waits.
        while (from < size) {
            const void* found = std::memchr(buffer + from, '\r', size - from);
            const std::size_t cr = found ? static_cast<std::size_t>(static_cast<const char*>(found) - buffer) : size;
            std::memmove(buffer + kept, buffer + from, cr - from);
            kept += cr - from;
            if (cr == size)
                break;
            if (cr + 1 < size) {
                if (buffer[cr + 1] != '\n')
                    buffer[kept++] = '\r';
            } else if (m_ended) {
                buffer[kept++] = '\r';
            } else {
                m_pendingCr = true;
            }
            from = cr + 1;
        }
        // A piece of one waiting CR keeps nothing; reading on leaves an empty span to mean the end
        // alone.
        if (kept > 0)
            return given({buffer, kept});
    }
    return {};
}

} // namespace quillmark
