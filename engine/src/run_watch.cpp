#include "run_watch.h"

#include <algorithm>
#include <cstring>

namespace quillmark {

RunWatch::RunWatch(EngineMode mode, std::int32_t digest)
{
    if (mode == EngineMode::Decode)
        m_check.emplace(digest);
}

void RunWatch::operator()(std::span<const char> piece)
{
    if (!m_check || m_verdict) {
        m_lineEnds += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
        return;
    }
    // Line by line, so that the line where the numbers' reading stops is known.
    while (!piece.empty()) {
        const void* end = std::memchr(piece.data(), '\n', piece.size());
        const std::size_t length = end == nullptr
            ? piece.size()
            : static_cast<std::size_t>(static_cast<const char*>(end) - piece.data()) + 1;
        if (!m_verdict)
            check(piece.first(length));
        if (end != nullptr)
            ++m_lineEnds;
        piece = piece.subspan(length);
    }
}

void RunWatch::check(std::span<const char> line)
{
    m_check->feed(line);
    if (!m_check->settled())
        return;
    // Settled before the text ended: a number that does not fit, or a read
    // that failed, which ended decoding on this line.
    m_verdict = m_check->finish();
    if (*m_verdict != KeyCheck::Verdict::WrongKey)
        m_stoppedOnLine = m_lineEnds + 1;
}

std::vector<std::string> RunWatch::warnings(const TextModeReader& reader, const std::string& inputName)
{
    std::vector<std::string> lines;
    if (m_check && !m_verdict)
        m_verdict = m_check->finish();
    if (m_verdict == KeyCheck::Verdict::WrongKey)
        lines.push_back("warning: the numbers of " + inputName
            + " were not made with this key: the result is not the text they were made from");
    if (m_stoppedOnLine)
        lines.push_back("warning: decoding stopped on line " + std::to_string(*m_stoppedOnLine) + " of " + inputName
            + ", at what is not a number: nothing after it was decoded");
    if (reader.endedAtByte26())
        lines.push_back("warning: a byte 26 (Ctrl+Z) on line " + std::to_string(m_lineEnds + 1) + " of " + inputName
            + " ended the text, as it ends the window's: nothing after it was read");
    return lines;
}

} // namespace quillmark
