#include "run_watch.h"

#include <algorithm>
#include <cstring>

#include "quillmark/engine/number_scanner.h"
#include "quillmark/engine/short_tokens.h"

namespace quillmark {

namespace {

// The pieces of `text` up to and with each line feed, and after the last.
template <typename Take> void eachLine(std::span<const char> text, Take&& take)
{
    while (!text.empty()) {
        const void* end = std::memchr(text.data(), '\n', text.size());
        const std::size_t length
            = end == nullptr ? text.size() : static_cast<std::size_t>(static_cast<const char*>(end) - text.data()) + 1;
        if (!take(text.first(length), end != nullptr))
            return;
        text = text.subspan(length);
    }
}

// memchr's: numbers to decode come with few line ends, often none.
std::size_t lineEndsIn(std::span<const char> text)
{
    std::size_t count = 0;
    for (const char* at = text.data();
         const void* found = std::memchr(at, '\n', text.size() - static_cast<std::size_t>(at - text.data()));) {
        at = static_cast<const char*>(found) + 1;
        ++count;
    }
    return count;
}

} // namespace

RunWatch::RunWatch(EngineMode mode, std::int32_t digest) : m_decoding(mode == EngineMode::Decode)
{
    if (m_decoding)
        m_check.emplace(digest);
}

void RunWatch::operator()(std::span<const char> piece)
{
    if (!m_last.empty())
        m_lastFollowsSpace = isWhiteSpace(static_cast<unsigned char>(m_last.back()));
    m_last = piece;
    m_lineEndsBeforeLast = m_lineEnds;
    m_lastChecked = false;
    if (m_check && !m_verdict) {
        const std::size_t taken = std::min(piece.size(), kCheckedText - m_checked);
        m_checkCut = m_checkCut || taken < piece.size();
        // Line by line, so that the line where the numbers' reading stops is known.
        eachLine(piece.first(taken), [&](auto line, bool ends) {
            check(line);
            m_lineEnds += ends ? 1 : 0; // before the line check() sees next
            return !m_verdict.has_value();
        });
        m_checked += taken;
        m_lastChecked = taken == piece.size() && !m_verdict;
        m_lineEnds = m_lineEndsBeforeLast;
    }
    m_lineEnds += lineEndsIn(piece);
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

void RunWatch::findStop()
{
    // Decoding reads no piece after the one where its reading of numbers
    // fails: a stop not found by the check is in the last piece. Its first
    // token may have begun in the piece before, which is passed over.
    std::span<const char> text = m_last;
    std::size_t lineEnds = m_lineEndsBeforeLast;
    if (!m_lastFollowsSpace) {
        const auto space = std::find_if(
            text.begin(), text.end(), [](char c) { return isWhiteSpace(static_cast<unsigned char>(c)); });
        lineEnds += static_cast<std::size_t>(std::count(text.begin(), space, '\n'));
        text = text.subspan(static_cast<std::size_t>(space - text.begin()));
    }
    NumberScanner scanner;
    const auto any = [](auto) {};
    eachLine(text, [&](auto line, bool ends) {
        if (!scanner.feed(line, any)) {
            m_stoppedOnLine = lineEnds + 1;
            return false;
        }
        lineEnds += ends ? 1 : 0;
        return true;
    });
}

std::vector<std::string> RunWatch::warnings(const TextModeReader& reader, const std::string& inputName)
{
    std::vector<std::string> lines;
    // A check cut short has no verdict but what settled it: a number cut in
    // two there would be judged as the part read.
    if (m_check && !m_verdict && !m_checkCut)
        m_verdict = m_check->finish();
    // The last piece is the reader's as it gave it, unless the reader went on
    // to read the byte 26 that ended the text.
    if (m_decoding && !m_stoppedOnLine && !m_lastChecked && !m_last.empty() && !reader.endedAtByte26())
        findStop();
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
