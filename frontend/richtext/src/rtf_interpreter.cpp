#include "rtf_interpreter.h"

#include <QChar>

#include <algorithm>

namespace quillmark::richtext {
namespace {

// The font and colour tables hold at most this many entries, so that a document made
// of table entries cannot make the tables outgrow the input many times over.
constexpr qsizetype maxTableEntries = 0x10000;

} // namespace

RtfInterpreter::RtfInterpreter(DocumentWriter& writer, QByteArrayView bytes, const TextCodec& defaultCodec)
    : m_writer(writer), m_tokens(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size()))),
      m_bytes(defaultCodec), m_lookAheadBudget(4 * static_cast<std::size_t>(bytes.size()) + 4096)
{
    m_stack.reserve(64);
    m_stack.emplace_back();
}

bool RtfInterpreter::runUntil(const QDeadlineTimer& deadline)
{
    // Reading the clock costs more than most tokens: it is read every so many, and
    // every so many bytes of a long run of text. Once the deadline has passed, the
    // reading stops where the next paragraph begins.
    constexpr int tokensPerLook = 64;
    constexpr std::size_t bytesPerLook = 4096;
    int sinceLook = 0;
    bool late = false;
    while (!m_finished && !m_writer.full()) {
        if (++sinceLook == tokensPerLook) {
            sinceLook = 0;
            late = late || deadline.hasExpired();
        }
        // A paragraph is laid out whole each time the reading stops in it: it stops between two.
        if (late && m_writer.atBlockStart())
            return false;
        if (!m_textLeft.empty()) {
            const std::string_view part = m_textLeft.substr(0, bytesPerLook);
            m_textLeft.remove_prefix(part.size());
            for (const char byte : part)
                textByte(static_cast<unsigned char>(byte));
            sinceLook = tokensPerLook - 1;
            continue;
        }
        const RtfToken token = m_tokens.next();
        if (token.kind == RtfToken::Kind::End)
            break;
        if (!skipping() && state().awaitingForm && settleForm(token))
            continue;
        switch (token.kind) {
        case RtfToken::Kind::End:
            break;
        case RtfToken::Kind::GroupOpen:
            openGroup();
            break;
        case RtfToken::Kind::GroupClose:
            if (!closeGroup()) {
                finish();
                return true;
            }
            break;
        case RtfToken::Kind::Word:
            controlWord(token);
            break;
        case RtfToken::Kind::Symbol:
            controlSymbol(token.symbol);
            break;
        case RtfToken::Kind::HexByte:
            if (!skipping() && !m_fallback.skip() && token.byte >= 0)
                codedByte(static_cast<unsigned char>(token.byte));
            break;
        case RtfToken::Kind::Text:
            m_textLeft = token.text;
            break;
        case RtfToken::Kind::Binary:
            // The whole of the data counts as one fallback character.
            if (!skipping())
                m_fallback.skip();
            break;
        }
    }
    finish();
    return true;
}

// A group deeper than maxGroupDepth is dropped with all it holds.
void RtfInterpreter::openGroup()
{
    m_fallback.cancel();
    if (skipping()) {
        ++m_skipDepth;
        return;
    }
    flushLeadByte();
    m_starred = false;
    if (m_stack.size() > static_cast<std::size_t>(maxGroupDepth)) {
        m_skipDepth = 1;
        return;
    }
    const bool form = state().alternatives == Alternatives::UnicodeForm;
    m_stack.push_back(m_stack.back());
    state().alternatives = Alternatives::None;
    state().awaitingForm = form;
}

// False once the outermost group has been closed (the document's end).
bool RtfInterpreter::closeGroup()
{
    m_fallback.cancel();
    m_starred = false;
    if (skipping()) {
        --m_skipDepth;
        return true;
    }
    flushLeadByte();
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
void RtfInterpreter::skipGroup()
{
    if (m_stack.size() <= 2)
        return; // the document's own group is never skipped
    m_stack.pop_back();
    m_skipDepth = 1;
}

// The first tokens of a form in an alternatives group: true when `token` was taken. A
// form marked \ud is shown; any other is skipped as soon as it shows something else.
bool RtfInterpreter::settleForm(const RtfToken& token)
{
    if (token.kind == RtfToken::Kind::GroupClose)
        return false;
    if (token.kind == RtfToken::Kind::Symbol && token.symbol == '*') {
        m_starred = true;
        return true;
    }
    if (token.kind == RtfToken::Kind::Word && lookUpWord(token.word) == Word::UnicodeForm) {
        state().awaitingForm = false;
        m_starred = false;
        return true;
    }
    skipGroup();
    return token.kind != RtfToken::Kind::GroupOpen;
}

// Looks ahead to the end of the \upr group just opened for a form marked \ud. All the
// looking ahead of a document reads at most a few times its size: past that, a \upr
// group shows all its forms, so that no text is lost.
RtfInterpreter::Alternatives RtfInterpreter::alternativesAhead()
{
    if (m_lookAheadBudget == 0)
        return Alternatives::AllForms;
    RtfTokenizer ahead = m_tokens;
    const std::size_t start = ahead.remaining();
    int depth = 0;
    bool unicodeForm = false;
    RtfToken::Kind previous = RtfToken::Kind::End;
    for (RtfToken token = ahead.next(); token.kind != RtfToken::Kind::End; token = ahead.next()) {
        if (start - ahead.remaining() > m_lookAheadBudget) {
            m_lookAheadBudget = 0;
            return Alternatives::AllForms;
        }
        if (token.kind == RtfToken::Kind::GroupOpen) {
            ++depth;
        } else if (token.kind == RtfToken::Kind::GroupClose) {
            if (depth-- == 0)
                break;
        } else if (depth == 1 && token.kind == RtfToken::Kind::Word && lookUpWord(token.word) == Word::UnicodeForm
            && (previous == RtfToken::Kind::GroupOpen || previous == RtfToken::Kind::Symbol)) {
            unicodeForm = true;
        }
        previous = token.kind;
    }
    m_lookAheadBudget -= std::min(m_lookAheadBudget, start - ahead.remaining());
    return unicodeForm ? Alternatives::UnicodeForm : Alternatives::OtherForms;
}

void RtfInterpreter::controlWord(const RtfToken& token)
{
    if (skipping())
        return;
    flushLeadByte();
    if (m_fallback.skip())
        return;
    const Word word = lookUpWord(token.word);
    if (m_starred) {
        m_starred = false;
        if (word != Word::ShownDestination && word != Word::UnicodeForm) {
            skipGroup();
            return;
        }
    }
    switch (state().destination) {
    case Destination::FontTable:
        return fontTableWord(word, token.parameter);
    case Destination::ColorTable:
        return colorTableWord(word, token.parameter);
    case Destination::Text:
        return textWord(word, token.hasParameter, token.parameter);
    }
}

void RtfInterpreter::fontTableWord(Word word, int parameter)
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
    case Word::UnicodeForm:
        skipGroup();
        break;
    default:
        break;
    }
}

void RtfInterpreter::colorTableWord(Word word, int parameter)
{
    const int component = std::clamp(parameter, 0, 255);
    switch (word) {
    case Word::Red:
        m_red = component;
        break;
    case Word::Green:
        m_green = component;
        break;
    case Word::Blue:
        m_blue = component;
        break;
    default:
        return;
    }
    m_colorSet = true;
}

void RtfInterpreter::controlSymbol(char symbol)
{
    if (skipping())
        return;
    if (symbol != '{' && symbol != '}' && symbol != '\\')
        flushLeadByte();
    if (m_fallback.skip())
        return;
    const bool text = state().destination == Destination::Text;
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
        if (text)
            character(u'\u00A0');
        break;
    case '_':
        if (text)
            character(u'\u2011');
        break;
    case '\r':
    case '\n':
        if (text)
            paragraphBreak();
        break;
    case '\t':
        if (text)
            character(u'\t');
        break;
    case '-':
        if (text)
            character(u'\u00AD');
        break;
    default:
        // \: (index subentry), \| (formula) and anything unknown show nothing.
        break;
    }
}

void RtfInterpreter::textByte(unsigned char byte)
{
    if (skipping() || m_fallback.skip())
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
        if (byte >= 0x20)
            decodedByte(byte);
        else if (byte == '\t')
            character(u'\t');
        return;
    }
}

// A byte given as \'hh or escaped: in the font table part of a name, in text a
// character of the current font's code page.
void RtfInterpreter::codedByte(unsigned char byte)
{
    switch (state().destination) {
    case Destination::FontTable:
        m_fontName.append(static_cast<char>(byte));
        return;
    case Destination::ColorTable:
        return;
    case Destination::Text:
        if (byte == '\t' || byte >= 0x20)
            decodedByte(byte);
        return;
    }
}

void RtfInterpreter::commitFont()
{
    if (m_fontIndex >= 0 && (m_fontNumbers.contains(m_fontIndex) || m_fontNumbers.size() < maxTableEntries)) {
        const QString name = m_bytes.decodeAll(m_fontName, m_fontCharset).trimmed();
        m_fontNumbers.insert(m_fontIndex);
        m_bytes.setFont(m_fontIndex, m_fontCharset, name.startsWith(u"Wingdings", Qt::CaseInsensitive));
        m_writer.setFontFamily(m_fontIndex, name);
    }
    m_fontIndex = -1;
    m_fontCharset = -1;
    m_fontName.clear();
}

void RtfInterpreter::commitColor()
{
    if (m_writer.colorCount() < static_cast<std::size_t>(maxTableEntries))
        m_writer.addColor(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
    resetColor();
}

void RtfInterpreter::resetColor()
{
    m_red = m_green = m_blue = 0;
    m_colorSet = false;
}

void RtfInterpreter::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    flushLeadByte();
    flushDeferredParagraph();
    flushPendingSurrogate();
    m_writer.finish(m_stack.back().para);
}

void RtfInterpreter::unicodeCharacter(std::int32_t parameter)
{
    if (state().destination != Destination::Text)
        return;
    // Writers give characters above 32767 as negative numbers.
    const std::int64_t value = parameter < 0 ? std::int64_t{parameter} + 0x10000 : parameter;
    if (value < 0 || value > 0x10FFFF)
        m_units.unit(u'\uFFFD', *this);
    else if (value > 0xFFFF)
        m_units.codePoint(static_cast<char32_t>(value), *this);
    else
        m_units.unit(m_bytes.fromPrivateUse(static_cast<char16_t>(value), state().chars.font), *this);
}

void RtfInterpreter::decodedByte(unsigned char byte)
{
    writeUnits(m_bytes.decode(byte, state().chars.font));
}

void RtfInterpreter::writeUnits(const ByteDecoder::Units& units)
{
    for (int i = 0; i < units.count; ++i)
        character(units.unit[static_cast<std::size_t>(i)]);
}

void RtfInterpreter::flushLeadByte()
{
    writeUnits(m_bytes.flush());
}

// One visible character in the current group's format.
void RtfInterpreter::character(char16_t unit)
{
    if (state().destination != Destination::Text)
        return;
    flushPendingSurrogate();
    appendUnit(unit);
}

void RtfInterpreter::appendUnit(char16_t unit)
{
    m_units.unitWritten();
    if (!QChar::isSurrogate(unit) && !isText(unit))
        return;
    flushDeferredParagraph();
    writeCellTab();
    m_writer.addCharacter(unit, state().chars, state().para);
    m_paragraphHasText = true;
}

void RtfInterpreter::flushPendingSurrogate()
{
    m_units.flush(*this);
}

void RtfInterpreter::flushDeferredParagraph()
{
    if (const std::optional<ParaStyle> para = m_table.takeParagraphEnd())
        endParagraph(*para);
}

void RtfInterpreter::writeCellTab()
{
    if (m_table.takeCellTab())
        appendUnit(u'\t');
}

void RtfInterpreter::paragraphBreak()
{
    if (state().destination != Destination::Text)
        return;
    flushDeferredParagraph();
    if (state().inTable) {
        m_table.deferParagraphEnd(state().para);
        return;
    }
    m_table.dropCellTab();
    endParagraph(state().para);
}

void RtfInterpreter::endParagraph(const ParaStyle& para)
{
    flushPendingSurrogate();
    m_paragraphHasText = false;
    m_writer.endParagraph(state().chars, para);
}

void RtfInterpreter::lineBreak()
{
    if (state().destination != Destination::Text)
        return;
    flushPendingSurrogate();
    flushDeferredParagraph();
    writeCellTab();
    m_writer.breakLine(state().chars, state().para);
    m_paragraphHasText = true;
}

// The end of the cell's last paragraph is the end of the cell. The tab of the cell
// before it, where the row went on with no text, is written now; this cell's waits.
void RtfInterpreter::endCell()
{
    m_table.dropParagraphEnd();
    if (m_table.takeCellTab())
        character(u'\t');
    m_table.holdCellTab();
}

void RtfInterpreter::endRow()
{
    m_table.dropParagraphEnd();
    m_table.dropCellTab();
    endParagraph(state().para);
}

} // namespace quillmark::richtext
