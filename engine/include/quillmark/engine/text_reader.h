#pragma once

// Reads a transfer file the way a text-mode stream does: every CR LF pair
// becomes one LF (code 10), a CR not followed by LF stays, and a byte of code
// 26 ends the file. The text arrives in chunks so that a file of any size is
// read in bounded memory.

#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace quillmark {

// The part of `bytes` that is text: all of it, or what comes before its first
// byte of code 26, which ends the text. Shorter than `bytes` exactly when the
// text ends in them. The one place that ends a transfer file's text.
std::span<const char> textBeforeEndOfFile(std::span<const char> bytes);

class TextModeReader {
public:
    static constexpr std::size_t kDefaultChunkSize = std::size_t{1} << 20;

    // Reads from `file` (binary, owned by the caller).
    explicit TextModeReader(std::FILE* file, std::size_t chunkSize = kDefaultChunkSize);
    // Reads from bytes already in memory: the tests' seam to put any text,
    // cut into pieces of any size, through the same translation as a file,
    // and how keyFileDigest reads the key file the window writes. Costs the
    // engine's file reading one test per piece.
    explicit TextModeReader(std::string bytes, std::size_t chunkSize = kDefaultChunkSize);

    // The next piece of translated text; empty once the text has ended. A
    // read error ends the text like the end of the file. A piece stays as it
    // is until a later call reads more of the file: the call that finds the
    // file's end leaves it.
    std::span<const char> next();

    // Leaves CR LF pairs as they are (byte 26 still ends the text), for a
    // reader to which CR and LF are alike: both are white space to the number
    // reader. Saves a pass over every piece.
    void keepCarriageReturns() { m_joinCrLf = false; }

    // Shows `watcher` every piece next() gives, just before it gives it: for
    // a caller that follows the text the run reads (the command line counts
    // its lines, and checks the key against its numbers). One test a piece.
    void watch(std::function<void(std::span<const char>)> watcher) { m_watcher = std::move(watcher); }

    // Whether a byte of code 26 ended the text (not the end of the file).
    bool endedAtByte26() const { return m_endedAt26; }

private:
    std::size_t fill(char* into, std::size_t capacity);
    std::span<const char> given(std::span<const char> piece);

    std::FILE* m_file = nullptr;
    std::string m_memory;
    std::size_t m_memoryOffset = 0;
    std::size_t m_bufferSize;
    // Left uninitialised: only what is read into it is read, and a short
    // text touches only the pages it fills.
    std::unique_ptr<char[]> m_buffer;
    bool m_joinCrLf = true;
    bool m_pendingCr = false;
    bool m_ended = false;
    bool m_endedAt26 = false;
    std::function<void(std::span<const char>)> m_watcher;
};

// One character at a time over a TextModeReader, with one character of
// look-ahead; for the short reads of key.ect.
class TextCursor {
public:
    static constexpr int kEnd = -1;

    explicit TextCursor(TextModeReader& reader) : m_reader(reader) {}

    int peek()
    {
        if (m_position == m_chunk.size()) {
            m_chunk = m_reader.next();
            m_position = 0;
            if (m_chunk.empty())
                return kEnd;
        }
        return static_cast<unsigned char>(m_chunk[m_position]);
    }
    int get()
    {
        const int c = peek();
        if (c != kEnd)
            ++m_position;
        return c;
    }

private:
    TextModeReader& m_reader;
    std::span<const char> m_chunk;
    std::size_t m_position = 0;
};

} // namespace quillmark
