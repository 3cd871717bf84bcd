/*
 * Turns a file name into a single shell word that can be shown on a terminal and pasted back. The
 * name is cut into well-formed UTF-8 characters and stray bytes, and each piece goes into plain
 * quotes, into a $'...' run of escapes, or, for a single quote, outside both. Quotes are opened
 * and closed only when the kind of piece changes.
 */
#include "quillmark/engine/quoted_name.h"

#include "quillmark/user_files.h"

namespace quillmark {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, which
// is not empty; 0 when it begins with a byte that starts none.
std::size_t sequenceLength(std::string_view text)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80; // no overlong form
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing past U+10FFFF
    } else {
        return 0;
    }
    // The size test comes first, so that a sequence cut off by the end of the name is never read
    // past it.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

// Whether the character shows as itself: not a C0 or C1 control, not DEL.
bool shows(std::string_view character)
{
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1)
        return lead >= 0x20 && lead != 0x7F;
    // U+0080 to U+009F are encoded as C2 80 to C2 9F.
    return !(lead == 0xC2 && static_cast<unsigned char>(character[1]) <= 0x9F);
}

void appendEscaped(std::string& out, unsigned char byte)
{
    switch (byte) {
    case '\t':
        out += "\\t";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    default:
        out += '\\';
        // Three octal digits each time, so that a digit after the escape cannot be read as part of
        // it: byte 0x85 gives \205.
        out += static_cast<char>('0' + ((byte >> 6) & 7));
        out += static_cast<char>('0' + ((byte >> 3) & 7));
        out += static_cast<char>('0' + (byte & 7));
    }
}

} // namespace

std::string shellQuoted(std::string_view name)
{
    enum class In {
        Nothing,
        Quotes,
        Escapes
    };
    In in = In::Nothing;
    std::string out;
    // Closes the run that is open and opens the next: it's becomes 'it'\''s'.
    const auto enter = [&](In where) {
        if (in == where)
            return;
        if (in != In::Nothing)
            out += '\'';
        if (where == In::Quotes)
            out += '\'';
        else if (where == In::Escapes)
            out += "$'";
        in = where;
    };
    while (!name.empty()) {
        const std::size_t length = sequenceLength(name);
        // A malformed byte is taken alone, so the loop advances and reading resumes at the byte
        // after it.
        const std::string_view character = name.substr(0, length == 0 ? 1 : length);
        if (character == "'") {
            enter(In::Nothing);
            out += "\\'";
        } else if (length > 0 && shows(character)) {
            enter(In::Quotes);
            out += character;
        } else {
            enter(In::Escapes);
            // Byte by byte: U+0085 gives $'\302\205'.
            for (const char byte : character)
                appendEscaped(out, static_cast<unsigned char>(byte));
        }
        name.remove_prefix(character.size());
    }
    // Each piece adds output, so only an empty name gets here; without the quotes the shell would
    // see no word.
    if (out.empty())
        return "''";
    if (in != In::Nothing)
        out += '\'';
    return out;
}

std::string quotedName(const std::filesystem::path& path)
{
    return shellQuoted(displayName(path));
}

} // namespace quillmark
