#include "quillmark/engine/key_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "quillmark/engine/cipher.h"
#include "quillmark/engine/key_file.h"
#include "quillmark/engine/number_format.h"
#include "quillmark/engine/text_reader.h"

namespace quillmark {

namespace {

// The whole number `value` is; nothing for a fraction. Past 2^53 in magnitude
// it is nothing too: every value a digest writes lies far inside that.
std::optional<std::int64_t> wholeValue(double value)
{
    constexpr double kTwoTo53 = 9007199254740992.0;
    if (!(std::fabs(value) <= kTwoTo53))
        return std::nullopt;
    const auto whole = static_cast<std::int64_t>(value);
    if (static_cast<double>(whole) != value)
        return std::nullopt;
    return whole;
}

// Every value the engine writes with `digest`, as its scanner reads it back:
// the products formatted and scanned by the engine's own code, so that the
// rounding of large products is the engine's.
std::vector<std::int64_t> writtenValues(std::int32_t digest)
{
    std::vector<std::int64_t> values;
    const auto keep = [&values](auto value) {
        if (const std::optional<std::int64_t> whole = wholeValue(static_cast<double>(value)))
            values.push_back(*whole);
    };
    for (unsigned byte = 0; byte < 256; ++byte) {
        std::array<char, kMaxProductLength> text{};
        const std::size_t length
            = formatProduct(encodeCharacter(static_cast<unsigned char>(byte), digest), text.data());
        NumberScanner scanner;
        if (scanner.feed({text.data(), length}, keep))
            scanner.finish(keep);
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

} // namespace

std::optional<std::int32_t> keyFileDigest(std::string_view keyFile)
{
    TextModeReader reader(std::string(keyFile), 4096); // any piece size reads alike
    const std::optional<KeyFileLines> lines = readKeyFile(reader);
    if (!lines)
        return std::nullopt;
    return lines->digest;
}

KeyCheck::KeyCheck(std::int32_t digest) : m_written(writtenValues(digest))
{
}

void KeyCheck::feed(std::span<const char> piece)
{
    if (settled())
        return;
    // data.ect as the engine reads it: CR LF pairs need no joining, since CR
    // and LF are both white space to the number reader.
    const std::span<const char> text = textBeforeEndOfFile(piece);
    read(text, text.size() < piece.size());
}

KeyCheck::Verdict KeyCheck::finish()
{
    if (!settled())
        read({}, true);
    if (m_wrongKey)
        return Verdict::WrongKey;
    return m_anyNumber ? Verdict::KeyFits : Verdict::NoNumbers;
}

void KeyCheck::read(std::span<const char> text, bool textEnds)
{
    const auto sink = [this](auto value) { take(value); };
    if (!m_scanner.feed(text, sink)) {
        m_readEnded = true;
        return;
    }
    if (textEnds) {
        m_scanner.finish(sink);
        m_readEnded = true;
    }
}

void KeyCheck::take(std::int64_t whole)
{
    m_anyNumber = true;
    if (!std::binary_search(m_written.begin(), m_written.end(), whole))
        m_wrongKey = true;
}

void KeyCheck::take(double value)
{
    if (const std::optional<std::int64_t> whole = wholeValue(value)) {
        take(*whole);
    } else {
        m_anyNumber = true;
        m_wrongKey = true;
    }
}

} // namespace quillmark
