/*
 * Turns a control word's name into the Word that the interpreter switches on, by one hash table
 * built at the first lookup. Names that mean the same to the reader share a Word, so the code
 * behind it needs no knowledge of the variants. The table is filled in two steps, first the words
 * with a meaning of their own, then the destinations to skip, which all become SkipDestination. A
 * name found in neither step is Unknown.
 */
#include "rtf_words.h"

#include <unordered_map>

namespace quillmark::richtext {
namespace {

// The keys are views, not strings. They point at string literals, which live as long as the
// program; a key made from a temporary string would be left dangling.
const std::unordered_map<std::string_view, Word>& words()
{
    // Being a local static, the table is built once, even when several threads make the first call
    // together, and being const it can be read afterwards without a lock.
    static const std::unordered_map<std::string_view, Word> table = [] {
        // A new spelling of a known word needs only an entry here, as "column" goes to Sect and
        // "nestcell" to Cell; a new meaning also needs a Word and a case that handles it. Names
        // must not repeat in this list, since the language does not settle which of two equal keys
        // is kept.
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
            {"fldrslt", Word::ShownDestination},
            {"listtext", Word::ShownDestination},
            {"pntext", Word::ShownDestination},
            {"upr", Word::Alternatives},
            {"ud", Word::UnicodeForm},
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
                "bkmkstart", "bkmkend", "fontemb", "fontfile", "objdata", "result", "private", "pgptbl", "protusertbl",
                "wgrffmtfilter", "listpicture", "mmath", "formfield", "datafield"}) {
            // emplace leaves an existing entry alone, so the first list wins: "listtext" would
            // stay a shown destination even if it were named here too. To skip such a word, its
            // entry above has to go.
            t.emplace(skipped, Word::SkipDestination);
        }
        return t;
    }();
    return table;
}

} // namespace

// Names match exactly and case counts: "b" is Bold but "B" is Unknown, and "mmathPr" is found only
// with its capital P. The empty name that the tokenizer gives for a word of more than 32 letters
// is not in the table either, so it too ends as Unknown, which textWord ignores.
Word lookUpWord(std::string_view name)
{
    const auto& table = words();
    // find leaves the table as it is, where operator[] would add each unknown name and does not
    // compile on a const map. With views as keys, the lookup copies no string.
    const auto found = table.find(name);
    return found == table.end() ? Word::Unknown : found->second;
}

} // namespace quillmark::richtext
