#pragma once

namespace quillmark::richtext {

// After \uN, the next characters of the document (up to \ucN of them) are the Unicode
// character's fallback for older readers, which is not shown. A character here is
// whatever stands for one: a byte of text, a \'hh, a control word or symbol, a \bin
// with all its data. A group's start or end cuts the fallback short.
class FallbackSkipper {
public:
    /// \uN was read: the next `count` characters are its fallback.
    void expect(int count) { m_left = count; }

    /// A group opens or closes: no character after it is a fallback.
    void cancel() { m_left = 0; }

    /// Called for each character read: true when it is a fallback, which is skipped.
    bool skip()
    {
        if (m_left <= 0)
            return false;
        --m_left;
        return true;
    }

private:
    int m_left = 0; // fallback characters still to skip
};

} // namespace quillmark::richtext
