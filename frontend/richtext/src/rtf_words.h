#pragma once

#include <cstdint>
#include <string_view>

namespace quillmark::richtext {

// The RTF control words the reader gives a meaning, by what they do; every other word
// is Unknown. Several spellings can share one meaning (all the underline kinds).
enum class Word : std::uint8_t {
    Unknown,
    // Document and tables.
    Rtf,
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCpg,
    Deff,
    FontTable,
    ColorTable,
    Font,
    FontCharset,
    Red,
    Green,
    Blue,
    Uc,
    U,
    // Groups skipped with their content.
    SkipDestination,
    // Groups whose text is shown although they are destinations.
    ShownDestination,
    // A group offering the same content in two forms, and the mark of its Unicode form.
    Alternatives,
    UnicodeForm,
    // Breaks and special characters.
    Par,
    Line,
    Tab,
    Page,
    Sect,
    Cell,
    Row,
    EmDash,
    EnDash,
    EmSpace,
    EnSpace,
    QmSpace,
    Bullet,
    LQuote,
    RQuote,
    LDblQuote,
    RDblQuote,
    Zwj,
    Zwnj,
    LtrMark,
    RtlMark,
    FootnoteMark,
    // Character formatting.
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Caps,
    FontSize,
    Foreground,
    Highlight,
    Background,
    Super,
    Sub,
    NoSuperSub,
    // Paragraph formatting.
    Pard,
    InTable,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
};

/// The meaning of the control word `name`; Word::Unknown for a word the reader ignores.
Word lookUpWord(std::string_view name);

} // namespace quillmark::richtext
