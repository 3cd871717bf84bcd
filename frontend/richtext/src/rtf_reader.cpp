#include "rtf_reader.h"

#include "break_planner.h"
#include "code_pages.h"
#include "height_guard.h"
#include "quillmark/richtext/cp1252.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillmark::richtext {
namespace {

// Control words longer than this are no RTF word; they are read whole and ignored.
constexpr std::size_t maxWordLength = 32;
// Parameters are 16- or 32-bit in RTF; longer digit strings are read whole and saturate.
constexpr std::int64_t maxParameter = 0x7FFFFFFF;
// The font and colour tables hold at most this many entries, so that a document made
// of table entries cannot make the tables outgrow the input many times over.
constexpr std::size_t maxTableEntries = 0x10000;
// RTF sizes are half points; 1 to 1638 points.
constexpr int minHalfPoints = 2;
constexpr int maxHalfPoints = 3276;
constexpr int defaultHalfPoints = 24;
// A document keeps every distinct character format it holds, about a kilobyte each.
// Real documents use dozens; past this many, further ones keep only their bold, italic,
// underline, strike-through and raised or lowered text, so that a document made of
// format changes cannot make the formats outgrow the input many times over.
constexpr qsizetype maxCharFormats = 4096;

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
    Bin,
    // Groups skipped with their content.
    SkipDestination,
    // Groups whose text is shown although they are destinations.
    ShownDestination,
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

const std::unordered_map<std::string_view, Word>& words()
{
    static const std::unordered_map<std::string_view, Word> table = [] {
        std::unordered_map<std::string_view, Word> t = {
            {"rtf", Word::Rtf},
            {"ansi", Word::Ansi},
            {"mac", Word::Mac},
            {"pc", Word::Pc},
            {"pca", Word::Pca},
            {"ansicpg", Word::AnsiCpg},
            {"deff", Word::Deff},
            {"fonttbl", Word::FontTable},
            {"colortbl", Word::ColorTable},
            {"f", Word::Font},
            {"fcharset", Word::FontCharset},
            {"red", Word::Red},
            {"green", Word::Green},
            {"blue", Word::Blue},
            {"uc", Word::Uc},
            {"u", Word::U},
            {"bin", Word::Bin},
            {"fldrslt", Word::ShownDestination},
            {"listtext", Word::ShownDestination},
            {"pntext", Word::ShownDestination},
            {"par", Word::Par},
            {"line", Word::Line},
            {"tab", Word::Tab},
            {"page", Word::Page},
            {"sect", Word::Sect},
            {"column", Word::Sect},
            {"cell", Word::Cell},
            {"nestcell", Word::Cell},
            {"row", Word::Row},
            {"nestrow", Word::Row},
            {"emdash", Word::EmDash},
            {"endash", Word::EnDash},
            {"emspace", Word::EmSpace},
            {"enspace", Word::EnSpace},
            {"qmspace", Word::QmSpace},
            {"bullet", Word::Bullet},
            {"lquote", Word::LQuote},
            {"rquote", Word::RQuote},
            {"ldblquote", Word::LDblQuote},
            {"rdblquote", Word::RDblQuote},
            {"zwj", Word::Zwj},
            {"zwnj", Word::Zwnj},
            {"ltrmark", Word::LtrMark},
            {"rtlmark", Word::RtlMark},
            {"chftn", Word::FootnoteMark},
            {"plain", Word::Plain},
            {"b", Word::Bold},
            {"i", Word::Italic},
            {"ul", Word::Underline},
            {"uldb", Word::Underline},
            {"ulw", Word::Underline},
            {"ulth", Word::Underline},
            {"uld", Word::Underline},
            {"ulthd", Word::Underline},
            {"uldash", Word::Underline},
            {"uldashd", Word::Underline},
            {"uldashdd", Word::Underline},
            {"ulldash", Word::Underline},
            {"ulthdash", Word::Underline},
            {"ulthdashd", Word::Underline},
            {"ulthdashdd", Word::Underline},
            {"ulthldash", Word::Underline},
            {"ulwave", Word::Underline},
            {"ulhwave", Word::Underline},
            {"ululdbwave", Word::Underline},
            {"ulnone", Word::UnderlineNone},
            {"strike", Word::Strike},
            {"striked", Word::Strike},
            {"caps", Word::Caps},
            {"fs", Word::FontSize},
            {"cf", Word::Foreground},
            {"highlight", Word::Highlight},
            {"cb", Word::Background},
            {"chcbpat", Word::Background},
            {"super", Word::Super},
            {"sub", Word::Sub},
            {"nosupersub", Word::NoSuperSub},
            {"pard", Word::Pard},
            {"intbl", Word::InTable},
            {"ql", Word::AlignLeft},
            {"qc", Word::AlignCenter},
            {"qr", Word::AlignRight},
            {"qj", Word::AlignJustify},
            {"qd", Word::AlignJustify},
            {"li", Word::LeftIndent},
            {"ri", Word::RightIndent},
            {"fi", Word::FirstIndent},
            {"sb", Word::SpaceBefore},
            {"sa", Word::SpaceAfter},
        };
        // Destinations whose content is never shown: document properties, styles, lists'
        // definitions, pictures, objects, shapes, headers and footers, footnotes,
        // annotations, fields' instructions, index and contents entries, and the
        // text that writers add for readers without nested tables.
        for (const std::string_view skipped :
            {"stylesheet", "info", "pict", "object", "shp", "shppict", "nonshppict", "shprslt", "do", "header",
                "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "annotation",
                "atnid", "atnauthor", "atndate", "atnicn", "atnref", "atntime", "atnparent", "fldinst", "themedata",
                "colorschememapping", "latentstyles", "datastore", "listtable", "listoverridetable", "revtbl",
                "rsidtbl", "filetbl", "pgdsctbl", "generator", "xmlnstbl", "mmathPr", "pn", "xe", "tc", "txe",
                "nonesttables", "template", "docvar", "ftnsep", "ftnsepc", "aftnsep", "aftnsepc", "ftncn", "aftncn",
                "author", "operator", "title", "subject", "keywords", "comment", "doccomm", "company", "category",
                "manager", "hlinkbase", "creatim", "revtim", "printim", "buptim", "sp", "sn", "sv", "userprops",
                "bkmkstart", "bkmkend", "fontemb", "fontfile", "upr", "objdata", "result", "private", "pgptbl",
                "protusertbl", "wgrffmtfilter", "listpicture", "mmath", "formfield", "datafield"}) {
            t.emplace(skipped, Word::SkipDestination);
        }
        return t;
    }();
    return table;
}

struct CharState {
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool caps = false;
    QTextCharFormat::UnderlineStyle underline = QTextCharFormat::NoUnderline;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
    int halfPoints = defaultHalfPoints;
    int font = -1;
    int foreground = -1;
    int background = -1;

    bool operator==(const CharState&) const = default;

    // The same state with size, font and colours at their defaults.
    CharState simplified() const
    {
        CharState plain;
        plain.bold = bold;
        plain.italic = italic;
        plain.strike = strike;
        plain.caps = caps;
        plain.underline = underline;
        plain.vertical = vertical;
        return plain;
    }
};

size_t qHash(const CharState& c, size_t salt = 0)
{
    const unsigned flags = (c.bold ? 1U : 0U) | (c.italic ? 2U : 0U) | (c.strike ? 4U : 0U) | (c.caps ? 8U : 0U)
        | (static_cast<unsigned>(c.underline) << 4) | (static_cast<unsigned>(c.vertical) << 8);
    return qHashMulti(salt, flags, c.halfPoints, c.font, c.foreground, c.background);
}

struct ParaState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftIndent = 0; // twips, as all the lengths here
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    bool inTable = false;

    bool operator==(const ParaState&) const = default;
};

enum class Destination : std::uint8_t {
    Text,
    FontTable,
    ColorTable
};

struct GroupState {
    CharState chars;
    ParaState para;
    Destination destination = Destination::Text;
    int unicodeSkip = 1; // \ucN: fallback characters after each \uN
};

struct Font {
    QString name;
    int charset = -1;
};

// How a font's bytes become characters.
struct ByteCoding {
    const codepages::HighHalf* table = nullptr; // nullptr: Windows-1252
    bool symbol = false;
    bool wingdings = false;
};

// The few symbol-font characters that writers use as list bullets, by byte.
char16_t symbolCharacter(unsigned char byte, bool wingdings)
{
    if (!wingdings)
        return byte == 0xB7 ? u'\u2022' : u'\0';
    switch (byte) {
    case 0x6C:
        return u'\u25CF';
    case 0x6E:
        return u'\u25A0';
    case 0x71:
        return u'\u2751';
    case 0x76:
        return u'\u2756';
    case 0x9F:
        return u'\u2022';
    case 0xA7:
        return u'\u25AA';
    case 0xD8:
        return u'\u27A2';
    case 0xFC:
        return u'\u2713';
    default:
        return u'\0';
    }
}

double twipsToPoints(int twips)
{
    return twips / 20.0;
}

class Reader {
public:
    Reader(QTextCursor& cursor, QByteArrayView bytes, double layoutWidth)
        : m_cursor(cursor), m_pos(bytes.data()), m_end(bytes.data() + bytes.size()), m_breaks(bytes.size()),
          m_height(layoutWidth)
    {
        m_stack.reserve(64);
        m_stack.emplace_back();
    }

    void run()
    {
        while (m_pos < m_end && !m_full) {
            const char c = *m_pos++;
            switch (c) {
            case '{':
                openGroup();
                break;
            case '}':
                if (!closeGroup()) {
                    finish();
                    return;
                }
                break;
            case '\\':
                readControl();
                break;
            case '\r':
            case '\n':
                break;
            default:
                textByte(static_cast<unsigned char>(c));
                break;
            }
        }
        finish();
    }

private:
    GroupState& state() { return m_stack.back(); }

    bool skipping() const { return m_skipDepth > 0; }

    // A group deeper than maxGroupDepth is dropped with all it holds.
    void openGroup()
    {
        m_unicodeFallback = 0;
        if (skipping()) {
            ++m_skipDepth;
            return;
        }
        m_starred = false;
        if (m_stack.size() > static_cast<std::size_t>(maxGroupDepth)) {
            m_skipDepth = 1;
            return;
        }
        m_stack.push_back(m_stack.back());
    }

    // False once the outermost group has been closed (the document's end).
    bool closeGroup()
    {
        m_unicodeFallback = 0;
        m_starred = false;
        if (skipping()) {
            --m_skipDepth;
            return true;
        }
        // The outermost group is the document; what follows its end is not read. Its
        // state stays for finish(), which formats the last paragraph with it.
        if (m_stack.size() <= 2)
            return false;
        if (state().destination == Destination::FontTable)
            commitFont();
        m_stack.pop_back();
        return true;
    }

    // The current group, already open, turns out to be a destination that is not shown.
    void skipGroup()
    {
        if (m_stack.size() <= 2)
            return; // the document's own group is never skipped
        m_stack.pop_back();
        m_skipDepth = 1;
    }

    void readControl()
    {
        if (m_pos == m_end)
            return;
        const char first = *m_pos;
        if (!isLetter(first)) {
            ++m_pos;
            controlSymbol(first);
            return;
        }
        const char* nameStart = m_pos;
        while (m_pos < m_end && isLetter(*m_pos))
            ++m_pos;
        const auto nameLength = static_cast<std::size_t>(m_pos - nameStart);
        bool negative = false;
        if (m_end - m_pos >= 2 && *m_pos == '-' && isDigit(m_pos[1])) {
            negative = true;
            ++m_pos;
        }
        bool hasParameter = false;
        std::int64_t value = 0;
        while (m_pos < m_end && isDigit(*m_pos)) {
            hasParameter = true;
            value = std::min(value * 10 + (*m_pos - '0'), maxParameter);
            ++m_pos;
        }
        if (m_pos < m_end && *m_pos == ' ')
            ++m_pos;
        const int parameter = static_cast<int>(negative ? -value : value);
        const std::string_view name
            = nameLength <= maxWordLength ? std::string_view(nameStart, nameLength) : std::string_view();
        controlWord(lookUp(name), hasParameter, parameter);
    }

    static Word lookUp(std::string_view name)
    {
        const auto& table = words();
        const auto found = table.find(name);
        return found == table.end() ? Word::Unknown : found->second;
    }

    void controlWord(Word word, bool hasParameter, int parameter)
    {
        if (word == Word::Bin) {
            // Binary data, whatever it holds, is skipped by its count; the whole of
            // it counts as one fallback character.
            if (hasParameter && parameter > 0)
                m_pos += std::min<std::ptrdiff_t>(parameter, m_end - m_pos);
            if (!skipping())
                skipFallbackCharacter();
            return;
        }
        if (skipping())
            return;
        if (skipFallbackCharacter())
            return;
        if (m_starred) {
            m_starred = false;
            if (word != Word::ShownDestination) {
                skipGroup();
                return;
            }
        }
        switch (state().destination) {
        case Destination::FontTable:
            return fontTableWord(word, parameter);
        case Destination::ColorTable:
            return colorTableWord(word, parameter);
        case Destination::Text:
            return textWord(word, hasParameter, parameter);
        }
    }

    void fontTableWord(Word word, int parameter)
    {
        switch (word) {
        case Word::Font:
            commitFont();
            m_fontIndex = parameter;
            break;
        case Word::FontCharset:
            m_fontCharset = parameter;
            break;
        case Word::SkipDestination:
            skipGroup();
            break;
        default:
            break;
        }
    }

    void colorTableWord(Word word, int parameter)
    {
        const int component = std::clamp(parameter, 0, 255);
        switch (word) {
        case Word::Red:
            m_red = component;
            m_colorSet = true;
            break;
        case Word::Green:
            m_green = component;
            m_colorSet = true;
            break;
        case Word::Blue:
            m_blue = component;
            m_colorSet = true;
            break;
        default:
            break;
        }
    }

    void textWord(Word word, bool hasParameter, int parameter)
    {
        CharState& chars = state().chars;
        ParaState& para = state().para;
        // A toggle without parameter, or with any but 0, switches on.
        const bool on = !hasParameter || parameter != 0;
        switch (word) {
        case Word::Unknown:
        case Word::Rtf:
            break;
        case Word::Ansi:
            setCodePage(1252);
            break;
        case Word::Mac:
            setCodePage(10000);
            break;
        case Word::Pc:
            setCodePage(437);
            break;
        case Word::Pca:
            setCodePage(850);
            break;
        case Word::AnsiCpg:
            setCodePage(parameter);
            break;
        case Word::Deff:
            m_defaultFont = parameter;
            chars.font = parameter;
            break;
        case Word::FontTable:
            if (m_stack.size() > 2)
                state().destination = Destination::FontTable;
            break;
        case Word::ColorTable:
            if (m_stack.size() > 2) {
                state().destination = Destination::ColorTable;
                m_colors.clear();
                resetColor();
            }
            break;
        case Word::Font:
            chars.font = parameter;
            break;
        case Word::FontCharset:
        case Word::Red:
        case Word::Green:
        case Word::Blue:
        case Word::Bin:
            break;
        case Word::Uc:
            state().unicodeSkip = std::max(parameter, 0);
            break;
        case Word::U:
            unicodeCharacter(parameter);
            m_unicodeFallback = state().unicodeSkip;
            break;
        case Word::SkipDestination:
            skipGroup();
            break;
        case Word::ShownDestination:
            break;
        case Word::Par:
            paragraphBreak();
            break;
        case Word::Line:
            lineBreak();
            break;
        case Word::Tab:
            character(u'\t');
            break;
        case Word::Page:
        case Word::Sect:
            // A page, section or column break ends the paragraph it stands in; it
            // adds no empty paragraph of its own.
            if (m_paragraphHasText && !m_deferredBreak)
                paragraphBreak();
            break;
        case Word::Cell:
            // Cells are separated by tabs: the tab of a cell that has ended is written
            // when the row goes on, so the row's last cell leaves none. The end of the
            // cell's last paragraph is the end of the cell.
            m_deferredBreak = false;
            if (m_cellPending) {
                m_cellPending = false;
                character(u'\t');
            }
            m_cellPending = true;
            break;
        case Word::Row:
            m_deferredBreak = false;
            m_cellPending = false;
            endParagraph(state().para);
            break;
        case Word::EmDash:
            character(u'\u2014');
            break;
        case Word::EnDash:
            character(u'\u2013');
            break;
        case Word::EmSpace:
            character(u'\u2003');
            break;
        case Word::EnSpace:
            character(u'\u2002');
            break;
        case Word::QmSpace:
            character(u'\u2005');
            break;
        case Word::Bullet:
            character(u'\u2022');
            break;
        case Word::LQuote:
            character(u'\u2018');
            break;
        case Word::RQuote:
            character(u'\u2019');
            break;
        case Word::LDblQuote:
            character(u'\u201C');
            break;
        case Word::RDblQuote:
            character(u'\u201D');
            break;
        case Word::Zwj:
            character(u'\u200D');
            break;
        case Word::Zwnj:
            character(u'\u200C');
            break;
        case Word::LtrMark:
            character(u'\u200E');
            break;
        case Word::RtlMark:
            character(u'\u200F');
            break;
        case Word::FootnoteMark:
            // The footnote's number where it is referred to; the footnote itself,
            // which repeats the mark, is skipped.
            ++m_footnotes;
            for (const QChar digit : QString::number(m_footnotes))
                character(digit.unicode());
            break;
        case Word::Plain:
            chars = CharState();
            chars.font = m_defaultFont;
            break;
        case Word::Bold:
            chars.bold = on;
            break;
        case Word::Italic:
            chars.italic = on;
            break;
        case Word::Strike:
            chars.strike = on;
            break;
        case Word::Caps:
            chars.caps = on;
            break;
        case Word::Underline:
            // Every kind of underline (double, dotted, wavy, words only...) shows as a
            // plain one: the box's font knows no other that reads as underlined.
            chars.underline = on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline;
            break;
        case Word::UnderlineNone:
            chars.underline = QTextCharFormat::NoUnderline;
            break;
        case Word::FontSize:
            chars.halfPoints = hasParameter && parameter > 0 ? std::clamp(parameter, minHalfPoints, maxHalfPoints)
                                                             : defaultHalfPoints;
            break;
        case Word::Foreground:
            chars.foreground = parameter;
            break;
        case Word::Highlight:
        case Word::Background:
            chars.background = parameter;
            break;
        case Word::Super:
            chars.vertical = on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal;
            break;
        case Word::Sub:
            chars.vertical = on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal;
            break;
        case Word::NoSuperSub:
            chars.vertical = QTextCharFormat::AlignNormal;
            break;
        case Word::Pard:
            para = ParaState();
            break;
        case Word::InTable:
            para.inTable = true;
            break;
        case Word::AlignLeft:
            para.alignment = Qt::AlignLeft;
            break;
        case Word::AlignCenter:
            para.alignment = Qt::AlignHCenter;
            break;
        case Word::AlignRight:
            para.alignment = Qt::AlignRight;
            break;
        case Word::AlignJustify:
            para.alignment = Qt::AlignJustify;
            break;
        case Word::LeftIndent:
            para.leftIndent = parameter;
            break;
        case Word::RightIndent:
            para.rightIndent = parameter;
            break;
        case Word::FirstIndent:
            para.firstIndent = parameter;
            break;
        case Word::SpaceBefore:
            para.spaceBefore = parameter;
            break;
        case Word::SpaceAfter:
            para.spaceAfter = parameter;
            break;
        }
    }

    void setCodePage(int codePage)
    {
        m_codePage = codePage;
        ++m_tablesVersion; // the bytes of fonts without a charset of their own change
    }

    void controlSymbol(char symbol)
    {
        if (symbol == '\'') {
            const int byte = readHexByte();
            if (skipping())
                return;
            if (skipFallbackCharacter())
                return;
            if (byte >= 0)
                codedByte(static_cast<unsigned char>(byte));
            return;
        }
        if (skipping())
            return;
        if (skipFallbackCharacter())
            return;
        switch (symbol) {
        case '*':
            m_starred = true;
            break;
        case '{':
        case '}':
        case '\\':
            codedByte(static_cast<unsigned char>(symbol));
            break;
        case '~':
            if (state().destination == Destination::Text)
                character(u'\u00A0');
            break;
        case '_':
            if (state().destination == Destination::Text)
                character(u'\u2011');
            break;
        case '\r':
        case '\n':
            if (state().destination == Destination::Text)
                paragraphBreak();
            break;
        case '\t':
            if (state().destination == Destination::Text)
                character(u'\t');
            break;
        case '-':
            if (state().destination == Destination::Text)
                character(u'\u00AD');
            break;
        default:
            // \: (index subentry), \| (formula) and anything unknown show nothing.
            break;
        }
    }

    // The two characters after \' as a byte, or -1 when they are no hex number. They
    // are taken whatever they are, except a brace or backslash, which stays for the
    // group structure.
    int readHexByte()
    {
        int value = 0;
        bool valid = true;
        for (int i = 0; i < 2 && m_pos < m_end; ++i) {
            const char c = *m_pos;
            if (c == '{' || c == '}' || c == '\\')
                return -1;
            const int digit = hexDigit(c);
            valid = valid && digit >= 0;
            value = value * 16 + digit;
            ++m_pos;
        }
        return valid ? value : -1;
    }

    void textByte(unsigned char byte)
    {
        if (skipping())
            return;
        if (skipFallbackCharacter())
            return;
        switch (state().destination) {
        case Destination::FontTable:
            if (byte == ';')
                commitFont();
            else
                m_fontName.append(static_cast<char>(byte));
            return;
        case Destination::ColorTable:
            if (byte == ';')
                commitColor();
            return;
        case Destination::Text:
            if (byte == '\t')
                character(u'\t');
            else if (byte >= 0x20)
                character(decodeByte(byte));
            return;
        }
    }

    // A byte given as \'hh or escaped: in the font table part of a name, in text a
    // character of the current font's code page.
    void codedByte(unsigned char byte)
    {
        switch (state().destination) {
        case Destination::FontTable:
            m_fontName.append(static_cast<char>(byte));
            return;
        case Destination::ColorTable:
            return;
        case Destination::Text:
            if (byte == '\t' || byte >= 0x20)
                character(decodeByte(byte));
            return;
        }
    }

    void unicodeCharacter(int parameter)
    {
        if (state().destination != Destination::Text)
            return;
        // Writers give characters above 32767 as negative numbers.
        const std::int64_t value = parameter < 0 ? std::int64_t{parameter} + 0x10000 : parameter;
        if (value < 0 || value > 0x10FFFF) {
            character(u'\uFFFD');
            return;
        }
        if (value > 0xFFFF) {
            character(QChar::highSurrogate(static_cast<char32_t>(value)));
            character(QChar::lowSurrogate(static_cast<char32_t>(value)));
            return;
        }
        auto unit = static_cast<char16_t>(value);
        if (unit >= 0xF020 && unit <= 0xF0FF) {
            // Symbol fonts' characters in the private use area, as some writers give them.
            const ByteCoding coding = codingOfFont(state().chars.font);
            if (coding.symbol) {
                const char16_t mapped = symbolCharacter(static_cast<unsigned char>(unit - 0xF000), coding.wingdings);
                if (mapped != u'\0')
                    unit = mapped;
            }
        }
        if (QChar::isHighSurrogate(unit)) {
            if (m_pendingHigh != 0)
                character(u'\uFFFD');
            m_pendingHigh = unit;
            return;
        }
        if (QChar::isLowSurrogate(unit)) {
            if (m_pendingHigh == 0) {
                character(u'\uFFFD');
                return;
            }
            const char16_t high = m_pendingHigh;
            m_pendingHigh = 0;
            appendUnit(high);
            appendUnit(unit);
            return;
        }
        if (unit == u'\u2029') {
            paragraphBreak();
            return;
        }
        if (unit == u'\u2028') {
            lineBreak();
            return;
        }
        character(unit);
    }

    char16_t decodeByte(unsigned char byte)
    {
        const ByteCoding coding = codingOfFont(state().chars.font);
        if (coding.symbol) {
            const char16_t symbol = symbolCharacter(byte, coding.wingdings);
            if (symbol != u'\0')
                return symbol;
        }
        if (byte < 0x80)
            return byte;
        if (coding.table != nullptr)
            return (*coding.table)[static_cast<std::size_t>(byte - 0x80)];
        return cp1252::toUnicode(byte);
    }

    ByteCoding codingOfFont(int fontIndex)
    {
        if (fontIndex == m_codingFont && m_codingTablesVersion == m_tablesVersion)
            return m_coding;
        ByteCoding coding;
        coding.table = codepages::table(m_codePage);
        const auto found = m_fonts.constFind(fontIndex);
        if (found != m_fonts.constEnd()) {
            const int charset = found->charset;
            if (charset == 2) {
                coding.symbol = true;
                coding.wingdings = found->name.startsWith(u"Wingdings", Qt::CaseInsensitive);
            } else if (const int codePage = codepages::codePageOfCharset(charset); codePage != 0) {
                coding.table = codepages::table(codePage);
            }
        }
        m_coding = coding;
        m_codingFont = fontIndex;
        m_codingTablesVersion = m_tablesVersion;
        return coding;
    }

    // One visible character in the current group's format.
    void character(char16_t unit)
    {
        if (state().destination != Destination::Text)
            return;
        if (m_pendingHigh != 0) {
            m_pendingHigh = 0;
            appendUnit(u'\uFFFD');
        }
        appendUnit(unit);
    }

    void appendUnit(char16_t unit)
    {
        // The document's own structure characters never come from the file.
        if (unit == u'\uFFFC' || unit == u'\uFDD0' || unit == u'\uFDD1')
            return;
        if (m_deferredBreak) {
            m_deferredBreak = false;
            endParagraph(m_deferredPara);
        }
        if (m_cellPending) {
            m_cellPending = false;
            appendUnit(u'\t');
        }
        pushUnit(unit);
        m_paragraphHasText = true;
    }

    // After \uN, the next characters of the document (up to \ucN of them) are the
    // Unicode character's fallback for older readers: true when this one was.
    bool skipFallbackCharacter()
    {
        if (m_unicodeFallback <= 0)
            return false;
        --m_unicodeFallback;
        return true;
    }

    // Appends to the run of text in the current format, which is inserted when the
    // format changes. Paragraph and line separators travel in runs too: the cursor
    // turns a paragraph separator into a block with the block format in force.
    void pushUnit(char16_t unit, double spacing = 0) { addToRun(unit, spacing); }

    void addToRun(char16_t unit, double spacing)
    {
        if (m_full || !fitsInHeight(unit, spacing)) {
            m_full = true;
            return;
        }
        const CharState& chars = state().chars;
        if (!m_run.isEmpty() && !(chars == m_runChars))
            flushRun();
        if (m_run.isEmpty())
            m_runChars = chars;
        m_run.append(QChar(unit));
    }

    bool fitsInHeight(char16_t unit, double spacing)
    {
        const double em = state().chars.halfPoints / 2.0 * HeightGuard::pixelsPerPoint;
        if (unit == u'\u2028' || unit == u'\u2029')
            return m_height.endLine(em, spacing);
        const ParaState& para = state().para;
        const double indent
            = (std::max(para.leftIndent, 0) + std::max(para.rightIndent, 0) + std::max(para.firstIndent, 0)) / 20.0
            * HeightGuard::pixelsPerPoint;
        return m_height.addCharacter(unit, em, indent);
    }

    void lineBreak()
    {
        if (state().destination != Destination::Text)
            return;
        if (m_pendingHigh != 0) {
            m_pendingHigh = 0;
            appendUnit(u'\uFFFD');
        }
        appendUnit(m_breaks.lineBreak() ? u'\u2028' : u'\u2029');
    }

    void flushRun()
    {
        if (m_run.isEmpty())
            return;
        m_cursor.insertText(m_run, formatOf(m_runChars));
        m_run.clear();
    }

    const QTextCharFormat& formatOf(const CharState& chars)
    {
        auto known = m_formats.constFind(chars);
        if (known != m_formats.constEnd())
            return *known;
        if (m_formats.size() >= maxCharFormats) {
            const CharState plain = chars.simplified();
            known = m_formats.constFind(plain);
            if (known != m_formats.constEnd())
                return *known;
            return *m_formats.insert(plain, charFormat(plain));
        }
        return *m_formats.insert(chars, charFormat(chars));
    }

    QTextCharFormat charFormat(const CharState& chars) const
    {
        QTextCharFormat format;
        format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(chars.italic);
        format.setUnderlineStyle(chars.underline);
        format.setFontStrikeOut(chars.strike);
        format.setFontPointSize(chars.halfPoints / 2.0);
        format.setVerticalAlignment(chars.vertical);
        if (chars.caps)
            format.setFontCapitalization(QFont::AllUppercase);
        const auto font = m_fonts.constFind(chars.font);
        if (font != m_fonts.constEnd() && !font->name.isEmpty())
            format.setFontFamilies(QStringList{font->name});
        if (const QColor color = colorAt(chars.foreground); color.isValid())
            format.setForeground(color);
        if (const QColor color = colorAt(chars.background); color.isValid())
            format.setBackground(color);
        return format;
    }

    QColor colorAt(int index) const
    {
        if (index < 0 || static_cast<std::size_t>(index) >= m_colors.size())
            return {};
        return m_colors[static_cast<std::size_t>(index)];
    }

    static QTextBlockFormat blockFormat(const ParaState& para)
    {
        QTextBlockFormat format;
        format.setAlignment(para.alignment);
        format.setLeftMargin(twipsToPoints(std::max(para.leftIndent, 0)));
        format.setRightMargin(twipsToPoints(std::max(para.rightIndent, 0)));
        format.setTextIndent(twipsToPoints(para.firstIndent));
        format.setTopMargin(twipsToPoints(std::max(para.spaceBefore, 0)));
        format.setBottomMargin(twipsToPoints(std::max(para.spaceAfter, 0)));
        return format;
    }

    // \par. In a table the break waits for what follows: a cell's or row's end ends
    // the paragraph too, and two breaks there would leave an empty line in the row.
    void paragraphBreak()
    {
        if (state().destination != Destination::Text)
            return;
        if (m_deferredBreak) {
            m_deferredBreak = false;
            endParagraph(m_deferredPara);
        }
        if (state().para.inTable) {
            m_deferredBreak = true;
            m_deferredPara = state().para;
            return;
        }
        m_cellPending = false;
        endParagraph(state().para);
    }

    void endParagraph(const ParaState& para)
    {
        if (m_pendingHigh != 0) {
            m_pendingHigh = 0;
            appendUnit(u'\uFFFD');
        }
        m_paragraphHasText = false;
        const double spacing
            = (std::max(para.spaceBefore, 0) + std::max(para.spaceAfter, 0)) / 20.0 * HeightGuard::pixelsPerPoint;
        if (!m_breaks.paragraphEnd()) {
            pushUnit(u'\u2028', spacing);
            return;
        }
        applyBlockFormat(para);
        pushUnit(u'\u2029', spacing);
    }

    // Gives the block being written the paragraph's format, when it has another.
    void applyBlockFormat(const ParaState& para)
    {
        if (m_blockPara == para)
            return;
        flushRun();
        m_cursor.setBlockFormat(blockFormat(para));
        m_blockPara = para;
    }

    void finish()
    {
        if (m_deferredBreak) {
            m_deferredBreak = false;
            endParagraph(m_deferredPara);
        }
        if (m_pendingHigh != 0) {
            m_pendingHigh = 0;
            appendUnit(u'\uFFFD');
        }
        applyBlockFormat(m_stack.back().para);
        flushRun();
    }

    void commitFont()
    {
        if (m_fontIndex >= 0
            && (m_fonts.contains(m_fontIndex) || static_cast<std::size_t>(m_fonts.size()) < maxTableEntries)) {
            Font font;
            font.charset = m_fontCharset;
            const codepages::HighHalf* table = codepages::table(codepages::codePageOfCharset(m_fontCharset));
            QString name;
            for (const char byte : std::as_const(m_fontName)) {
                const auto b = static_cast<unsigned char>(byte);
                name.append(QChar(b >= 0x80 && table != nullptr ? (*table)[static_cast<std::size_t>(b - 0x80)]
                                                                : cp1252::toUnicode(b)));
            }
            font.name = name.trimmed();
            m_fonts.insert(m_fontIndex, font);
            ++m_tablesVersion;
        }
        m_fontIndex = -1;
        m_fontCharset = -1;
        m_fontName.clear();
    }

    void commitColor()
    {
        if (m_colors.size() < maxTableEntries)
            m_colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
        resetColor();
    }

    void resetColor()
    {
        m_red = m_green = m_blue = 0;
        m_colorSet = false;
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    QTextCursor& m_cursor;
    const char* m_pos;
    const char* m_end;

    std::vector<GroupState> m_stack;
    qsizetype m_skipDepth = 0; // open groups inside a skipped one, itself included
    int m_unicodeFallback = 0; // fallback characters still to skip after \uN
    char16_t m_pendingHigh = 0; // first half of a surrogate pair, awaiting its second
    bool m_starred = false; // \* seen: the next word names an optional destination

    int m_codePage = 1252;
    int m_defaultFont = -1;
    QHash<int, Font> m_fonts;
    std::vector<QColor> m_colors;
    int m_tablesVersion = 0;

    // The font table entry being read.
    int m_fontIndex = -1;
    int m_fontCharset = -1;
    QByteArray m_fontName;
    // The colour table entry being read.
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    bool m_colorSet = false;

    // Memo of codingOfFont() for the font last asked for.
    ByteCoding m_coding;
    int m_codingFont = -2;
    int m_codingTablesVersion = -1;

    BreakPlanner m_breaks;
    HeightGuard m_height;
    bool m_full = false; // the height guard has stopped the reading
    QHash<CharState, QTextCharFormat> m_formats; // those used so far
    std::optional<ParaState> m_blockPara; // the format of the block being written
    QString m_run;
    CharState m_runChars;
    bool m_paragraphHasText = false;
    int m_footnotes = 0;
    bool m_cellPending = false; // a cell has ended: its tab is written before the next text
    bool m_deferredBreak = false; // a table paragraph has ended: see paragraphBreak()
    ParaState m_deferredPara;
};

} // namespace

void readRtf(QTextCursor& cursor, QByteArrayView bytes, double layoutWidth)
{
    Reader(cursor, bytes, layoutWidth).run();
}

} // namespace quillmark::richtext
