#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillmark::richtext {

// One piece of RTF syntax, without meaning: what the bytes say, not what they do.
struct RtfToken {
    enum class Kind : std::uint8_t {
        End, // no bytes left
        GroupOpen, // {
        GroupClose, // }
        Word, // \name or \nameN
        Symbol, // \ and one character that is not a letter, other than '
        HexByte, // \'hh
        Text, // a run of other bytes
        Binary, // \binN with its N bytes, which are skipped
    };

    Kind kind = Kind::End;
    std::string_view word; // Word: the name; empty for a name longer than any RTF word
    bool hasParameter = false; // Word: a number follows the name
    std::int32_t parameter = 0; // Word: the number, saturated to the 32-bit range
    char symbol = 0; // Symbol: the character after the backslash
    int byte = -1; // HexByte: the byte, or -1 when the two characters are no hex number
    std::string_view text; // Text: bytes other than braces and backslashes; raw line ends left out
};

// Splits RTF bytes into tokens in one pass, each byte read once (a \bin payload is
// skipped by its count). It keeps no state but its position, so a copy reads ahead
// without moving the original.
class RtfTokenizer {
public:
    /// Reads `bytes`, which must outlive the tokenizer.
    explicit RtfTokenizer(std::string_view bytes) : m_pos(bytes.data()), m_end(bytes.data() + bytes.size()) {}

    /// The next token; Kind::End at the end of the bytes and every time after it.
    RtfToken next();

    /// The number of bytes not yet read.
    std::size_t remaining() const { return static_cast<std::size_t>(m_end - m_pos); }

private:
    /// After a backslash: a word, a hex byte or a symbol.
    RtfToken control();
    /// A control word with its parameter and delimiting space; a \bin with its data.
    RtfToken word();
    /// The two hex digits after \'.
    RtfToken hexByte();

    const char* m_pos;
    const char* m_end;
};

} // namespace quillmark::richtext
