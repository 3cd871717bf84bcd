#include "rtf_tokenizer.h"

#include <algorithm>

namespace quillmark::richtext {
namespace {

// Control words longer than this are no RTF word; they are read whole and ignored.
constexpr std::size_t maxWordLength = 32;
// Parameters are 16- or 32-bit in RTF; longer digit strings are read whole and saturate.
constexpr std::int64_t maxParameter = 0x7FFFFFFF;

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool endsText(char c)
{
    return c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n';
}

} // namespace

RtfToken RtfTokenizer::next()
{
    // Raw line ends are no text in RTF: writers break long lines anywhere.
    while (m_pos < m_end && (*m_pos == '\r' || *m_pos == '\n'))
        ++m_pos;
    RtfToken token;
    if (m_pos == m_end)
        return token;
    switch (*m_pos) {
    case '{':
        ++m_pos;
        token.kind = RtfToken::Kind::GroupOpen;
        return token;
    case '}':
        ++m_pos;
        token.kind = RtfToken::Kind::GroupClose;
        return token;
    case '\\':
        ++m_pos;
        return control();
    default:
        break;
    }
    const char* start = m_pos;
    while (m_pos < m_end && !endsText(*m_pos))
        ++m_pos;
    token.kind = RtfToken::Kind::Text;
    token.text = std::string_view(start, static_cast<std::size_t>(m_pos - start));
    return token;
}

// After a backslash: a word, a hex byte or a symbol. A backslash that ends the bytes
// ends the document.
RtfToken RtfTokenizer::control()
{
    if (m_pos == m_end)
        return {};
    const char first = *m_pos;
    if (isLetter(first))
        return word();
    ++m_pos;
    if (first == '\'')
        return hexByte();
    RtfToken token;
    token.kind = RtfToken::Kind::Symbol;
    token.symbol = first;
    return token;
}

// A name, an optional signed number, and the space that ends them, which is taken.
RtfToken RtfTokenizer::word()
{
    const char* nameStart = m_pos;
    while (m_pos < m_end && isLetter(*m_pos))
        ++m_pos;
    const auto nameLength = static_cast<std::size_t>(m_pos - nameStart);
    bool negative = false;
    if (m_end - m_pos >= 2 && *m_pos == '-' && isDigit(m_pos[1])) {
        negative = true;
        ++m_pos;
    }
    RtfToken token;
    token.kind = RtfToken::Kind::Word;
    std::int64_t value = 0;
    while (m_pos < m_end && isDigit(*m_pos)) {
        token.hasParameter = true;
        value = std::min(value * 10 + (*m_pos - '0'), maxParameter);
        ++m_pos;
    }
    if (m_pos < m_end && *m_pos == ' ')
        ++m_pos;
    token.parameter = static_cast<std::int32_t>(negative ? -value : value);
    if (nameLength <= maxWordLength)
        token.word = std::string_view(nameStart, nameLength);
    if (token.word == "bin") {
        // Binary data, whatever it holds, is skipped by its count.
        token.kind = RtfToken::Kind::Binary;
        if (token.hasParameter && token.parameter > 0)
            m_pos += std::min<std::ptrdiff_t>(token.parameter, m_end - m_pos);
    }
    return token;
}

// The two characters after \' as a byte. They are taken whatever they are, except a
// brace or backslash, which stays for the group structure; fewer than two is no byte.
RtfToken RtfTokenizer::hexByte()
{
    RtfToken token;
    token.kind = RtfToken::Kind::HexByte;
    int value = 0;
    for (int i = 0; i < 2; ++i) {
        if (m_pos == m_end || *m_pos == '{' || *m_pos == '}' || *m_pos == '\\')
            return token;
        const int digit = hexDigit(*m_pos++);
        value = digit < 0 || value < 0 ? -1 : value * 16 + digit;
    }
    token.byte = value;
    return token;
}

} // namespace quillmark::richtext
