#pragma once

// Whether a key can have made the numbers of data.ect: after a decode, the
// window tells the user when the key cannot be the one the numbers were
// encoded with. Both files are read as the engine reads them, through the
// engine's own code, so the numbers judged are exactly those it decoded.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "quillmark/engine/number_scanner.h"

namespace quillmark {

// The digest the engine uses with a key.ect holding `keyFile`; nothing where
// the engine answers #error4 (no mode 0 or 1, or no key).
std::optional<std::int32_t> keyFileDigest(std::string_view keyFile);

// Takes data.ect in pieces of any size and tells whether every number the
// engine decodes from it could have been written by the engine encoding some
// character with `digest`.
//
// Encoding writes each character's product with the digest in 32 bits that
// wrap around: whole below 1000000 in magnitude, else rounded to six
// significant digits. A digest therefore writes at most 256 distinct values,
// and a number read fits only when it equals one of them: any other whole
// number, and any fraction, cannot come from that digest. The converse does
// not hold: numbers that fit a key may fit other keys too (every key gives 0
// for the character of code 0, and large digests close together round alike).
class KeyCheck {
public:
    enum class Verdict {
        KeyFits, // every number read is one the digest writes
        WrongKey, // at least one number is not
        NoNumbers, // nothing to judge: the engine answers #error3
    };

    explicit KeyCheck(std::int32_t digest);

    // The next piece of data.ect. Reading ends, as the engine's does, at a
    // byte of code 26 and at the first read that fails; pieces after that
    // are ignored.
    void feed(std::span<const char> piece);

    // Whether the verdict is known whatever follows: a number did not fit,
    // or reading has ended. A caller may stop feeding then.
    bool settled() const { return m_wrongKey || m_readEnded; }

    // Ends data.ect (a number at its very end is read) and gives the verdict.
    Verdict finish();

private:
    void read(std::span<const char> text, bool textEnds);
    void take(std::int64_t whole);
    void take(double value);

    std::vector<std::int64_t> m_written; // sorted, each value once
    NumberScanner m_scanner;
    bool m_anyNumber = false;
    bool m_wrongKey = false;
    bool m_readEnded = false;
};

} // namespace quillmark
