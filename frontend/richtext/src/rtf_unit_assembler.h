#pragma once

namespace quillmark::richtext {

/// Whether code point `code` is text: not a C0 control but the tab (line ends come as breaks), not a noncharacter,
/// not one of the document's own structure characters (object replacement, Qt's frame marks).
bool isText(char32_t code);

// Turns the UTF-16 units that \uN gives into what the document shows: a surrogate pair
// is one character and a half without its partner U+FFFD; U+2029 ends the paragraph;
// U+2028, CR and LF break the line, a CR LF once. It hands the result to a Sink in the
// order it is shown; the writer's side (tables, paragraphs) is the sink's.
class UnitAssembler {
public:
    // Where the assembled text goes.
    class Sink {
    public:
        /// One UTF-16 unit of text (a surrogate only as half of a pair).
        virtual void appendUnit(char16_t unit) = 0;
        /// A line break inside the paragraph.
        virtual void lineBreak() = 0;
        /// The end of the paragraph.
        virtual void paragraphBreak() = 0;

    protected:
        ~Sink() = default;
    };

    /// The unit of a \uN from 0 to 0xFFFF, a symbol font's already mapped: pairs, breaks or hands it on to `sink`.
    void unit(char16_t unit, Sink& sink);
    /// The code point of a \uN past 0xFFFF: both its halves to `sink`, when it is text.
    void codePoint(char32_t code, Sink& sink);
    /// Ends a high surrogate that waits for its low half: U+FFFD to `sink`, where one waited.
    void flush(Sink& sink);
    /// Any unit written, by \uN or not, ends a CR: a LF after it breaks the line again.
    void unitWritten() { m_afterCarriageReturn = false; }

private:
    char16_t m_pendingHigh = 0; // first half of a surrogate pair, awaiting its second
    bool m_afterCarriageReturn = false; // the last unit was CR: a LF adds no second line end
};

} // namespace quillmark::richtext
