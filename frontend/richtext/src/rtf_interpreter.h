#pragma once

#include "document_writer.h"
#include "rtf_byte_decoder.h"
#include "rtf_fallback_skipper.h"
#include "rtf_table_flow.h"
#include "rtf_tokenizer.h"
#include "rtf_unit_assembler.h"
#include "rtf_words.h"

#include "quillmark/codepage/text_codec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QSet>

#include <cstdint>
#include <string_view>
#include <vector>

namespace quillmark::richtext {

// Gives RTF tokens their meaning and hands what a document shows to a DocumentWriter:
// groups and the state they scope, destinations (shown, skipped, or read as the font and
// colour tables), code pages, alternatives (\upr), fields and footnote marks. It routes
// what has rules of its own to a small part: bytes to the ByteDecoder, a \uN's fallback
// to the FallbackSkipper, \uN's units to the UnitAssembler, and what a table leaves to
// be written (cell tabs, paragraph ends that wait) to the TableFlow. Single pass without
// recursion; groups nested deeper than maxGroupDepth are dropped with their content.
class RtfInterpreter final : private UnitAssembler::Sink {
public:
    static constexpr int maxGroupDepth = 256;

    /// Reads `bytes` into `writer`, with bytes in `defaultCodec` where the document names no code page.
    RtfInterpreter(DocumentWriter& writer, QByteArrayView bytes, const TextCodec& defaultCodec);

    /// Reads on where the last call stopped until `deadline` has passed (checked every
    /// few tokens) and a paragraph has ended; true once it has read the whole document
    /// (or until the writer is full) and finished the writer.
    [[nodiscard]] bool runUntil(const QDeadlineTimer& deadline);
    /// Finishes the writer where the reading stands; nothing is read after.
    void finish();

private:
    enum class Destination : std::uint8_t {
        Text,
        FontTable,
        ColorTable
    };

    // How a group treats the groups it holds as alternative forms of one content (\upr).
    enum class Alternatives : std::uint8_t {
        None, // not an alternatives group
        OtherForms, // no form is marked \ud: the others are shown
        AllForms, // not known, the look ahead having given up: every form is shown
        UnicodeForm, // a form is marked \ud: only it is shown
    };

    struct GroupState {
        CharStyle chars;
        ParaStyle para;
        bool inTable = false;
        Destination destination = Destination::Text;
        int unicodeSkip = 1; // \ucN: fallback characters after each \uN
        Alternatives alternatives = Alternatives::None;
        bool awaitingForm = false; // a form of a UnicodeForm group, shown only if it is marked \ud
    };

    /// The state of the innermost group.
    GroupState& state() { return m_stack.back(); }
    /// Whether the tokens read are inside a skipped group.
    bool skipping() const { return m_skipDepth > 0; }

    // Structure (rtf_interpreter.cpp).
    /// Opens a group with a copy of the current state; past maxGroupDepth, a skipped one.
    void openGroup();
    /// Closes a group; false once the document's own group has closed.
    bool closeGroup();
    /// Drops the group just opened, with all it holds.
    void skipGroup();
    /// Decides whether a form of a \upr group is shown by its first tokens; true when `token` was taken.
    bool settleForm(const RtfToken& token);
    /// Whether the \upr group just opened holds a form marked \ud.
    Alternatives alternativesAhead();
    /// Gives a control word its meaning in the current destination.
    void controlWord(const RtfToken& token);
    /// Gives a control symbol (\~, \-, \*, an escaped brace...) its meaning.
    void controlSymbol(char symbol);
    /// One byte of raw text: a character, or part of a table entry.
    void textByte(unsigned char byte);
    /// One byte given as \'hh or escaped.
    void codedByte(unsigned char byte);
    /// A control word in the font table.
    void fontTableWord(Word word, int parameter);
    /// A control word in the colour table.
    void colorTableWord(Word word, int parameter);
    /// Ends the font table entry being read and hands it on.
    void commitFont();
    /// Ends the colour table entry being read and hands it on.
    void commitColor();
    /// Starts a new colour table entry.
    void resetColor();

    // Characters and breaks (rtf_interpreter.cpp).
    /// The character of \uN, handed to the UnitAssembler.
    void unicodeCharacter(std::int32_t parameter);
    /// A byte of text in the current font's code page.
    void decodedByte(unsigned char byte);
    /// Writes the characters that decoding gave.
    void writeUnits(const ByteDecoder::Units& units);
    /// Ends a lead byte whose trail did not follow.
    void flushLeadByte();
    /// One visible character in the current group's look, in text only.
    void character(char16_t unit);
    /// Hands one UTF-16 unit that is text to the writer, after any pending paragraph end or cell tab.
    void appendUnit(char16_t unit) override;
    /// Ends a high surrogate whose low half did not follow, as U+FFFD.
    void flushPendingSurrogate();
    /// Ends a table paragraph whose end waits.
    void flushDeferredParagraph();
    /// Writes the tab of a cell that has ended, when the row goes on.
    void writeCellTab();
    /// \par: ends the paragraph, or in a table lets its end wait.
    void paragraphBreak() override;
    /// Ends a paragraph formatted `para`.
    void endParagraph(const ParaStyle& para);
    /// \line: breaks the line inside the paragraph.
    void lineBreak() override;
    /// \cell: ends a table cell.
    void endCell();
    /// \row: ends a table row.
    void endRow();

    // Control words in text (rtf_text_words.cpp).
    /// Gives a control word in text its meaning.
    void textWord(Word word, bool hasParameter, std::int32_t parameter);
    /// Sets the document's code page.
    void setCodePage(int codePage);
    /// The number of a footnote where it is referred to.
    void footnoteMark();

    DocumentWriter& m_writer;
    RtfTokenizer m_tokens;
    ByteDecoder m_bytes;

    FallbackSkipper m_fallback;
    UnitAssembler m_units;
    TableFlow m_table;

    std::vector<GroupState> m_stack;
    qsizetype m_skipDepth = 0; // open groups inside a skipped one, itself included
    bool m_starred = false; // \* seen: the next word names an optional destination
    std::size_t m_lookAheadBudget; // bytes that looking ahead for \ud may still read
    std::string_view m_textLeft; // the part of a run of text still to read
    bool m_finished = false;

    int m_defaultFont = -1;
    // The font table entry being read.
    int m_fontIndex = -1;
    int m_fontCharset = -1;
    QByteArray m_fontName;
    QSet<int> m_fontNumbers; // those in the table
    // The colour table entry being read.
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    bool m_colorSet = false;

    bool m_paragraphHasText = false; // the paragraph being written holds text or a line break
    int m_footnotes = 0;
};

} // namespace quillmark::richtext
