/*
 * Turns the bytes of a document, one at a time, into UTF-16 units according to the font they are
 * set in. decode() asks codingOfFont() how the font's bytes are read, then hands the byte to
 * decodeWith(), which either yields units or keeps a lead byte in m_lead until the next call
 * brings its trail. Because of that waiting byte, a caller has to call flush() wherever text is
 * interrupted, or the lead would pair with an unrelated byte. decodeAll() shares the decoding but
 * not the waiting byte.
 */
#include "rtf_byte_decoder.h"

#include "code_pages.h"
#include "double_byte_codec.h"

namespace quillmark::richtext {
namespace {

constexpr int symbolCharset = 2;

// The few symbol-font characters that writers use as list bullets, by byte; 0 for none.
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

// Does no bounds check: a Units has room for two, so no path may append a third.
void append(ByteDecoder::Units& units, char16_t unit)
{
    units.unit[static_cast<std::size_t>(units.count++)] = unit;
}

ByteDecoder::Units one(char16_t unit)
{
    ByteDecoder::Units units;
    append(units, unit);
    return units;
}

} // namespace

ByteDecoder::ByteDecoder(const TextCodec& defaultCodec)
    : m_defaultCodec(defaultCodec), m_codePage(defaultCodec.codePage())
{
}

// Defined here because the header only forward-declares DoubleByteCodec, and destroying m_codecs
// needs the complete type.
ByteDecoder::~ByteDecoder() = default;

void ByteDecoder::setCodePage(int codePage)
{
    m_codePage = codePage;
    // Makes the memo in codingOfFont() stale; a lead byte already waiting keeps the coding it was
    // read in.
    ++m_version;
}

void ByteDecoder::setFont(int font, int charset, bool wingdings)
{
    m_fonts.insert(font, Font{charset, wingdings});
    ++m_version;
}

ByteDecoder::Units ByteDecoder::decode(unsigned char byte, int font)
{
    const Coding coding = codingOfFont(font);
    // Pages are compared, not fonts, so a pair split between two fonts of one page still joins.
    // Otherwise a lead 0x81 in page 932 followed by 'A' in a 1252 font gives U+FFFD and 'A'.
    if (m_lead >= 0 && coding.codePage != m_leadCoding.codePage) {
        // The font changed between a lead byte and the next byte.
        Units units = flush();
        m_leadCoding = coding;
        const Units next = decodeWith(coding, byte, m_lead);
        // With no lead waiting, decodeWith() gives at most one unit, so the two fit; none means
        // that this byte is itself a new lead.
        if (next.count > 0)
            append(units, next.unit[0]);
        return units;
    }
    if (m_lead >= 0)
        return decodeWith(m_leadCoding, byte, m_lead);
    m_leadCoding = coding;
    return decodeWith(coding, byte, m_lead);
}

char16_t ByteDecoder::fromPrivateUse(char16_t unit, int font)
{
    if (unit < 0xF020 || unit > 0xF0FF)
        return unit;
    const Coding coding = codingOfFont(font);
    if (!coding.symbol)
        return unit;
    // For example, U+F0B7 becomes byte 0xB7, which outside Wingdings is the bullet U+2022.
    const char16_t mapped = symbolCharacter(static_cast<unsigned char>(unit - 0xF000), coding.wingdings);
    return mapped != u'\0' ? mapped : unit;
}

ByteDecoder::Units ByteDecoder::flush()
{
    if (m_lead < 0)
        return {};
    m_lead = -1;
    return one(u'\uFFFD');
}

QString ByteDecoder::decodeAll(QByteArrayView bytes, int charset)
{
    const int page = codepages::codePageOfCharset(charset);
    const Coding coding = codingOfPage(page != 0 ? page : m_codePage);
    QString text;
    // A local lead keeps a font name from disturbing a byte of text that waits in m_lead.
    int lead = -1;
    for (const char byte : bytes) {
        const Units units = decodeWith(coding, static_cast<unsigned char>(byte), lead);
        text.append(QStringView(units.unit.data(), units.count));
    }
    if (lead >= 0)
        text.append(u'\uFFFD');
    return text;
}

ByteDecoder::Coding ByteDecoder::codingOfFont(int font)
{
    if (font == m_codingFont && m_codingVersion == m_version)
        return m_coding;
    Coding coding = codingOfPage(m_codePage);
    const auto found = m_fonts.constFind(font);
    if (found != m_fonts.constEnd()) {
        if (found->charset == symbolCharset) {
            // The document's page stays in the coding, for bytes that symbolCharacter() does not
            // know.
            coding.symbol = true;
            coding.wingdings = found->wingdings;
        } else if (const int page = codepages::codePageOfCharset(found->charset); page != 0) {
            coding = codingOfPage(page);
        }
    }
    m_coding = coding;
    m_codingFont = font;
    m_codingVersion = m_version;
    return coding;
}

// A page without a TextCodec or converter here is read in the default codec.
ByteDecoder::Coding ByteDecoder::codingOfPage(int codePage)
{
    Coding coding;
    if (codepages::isDoubleByte(codePage)) {
        auto found = m_codecs.find(codePage);
        // A null result is stored too, so a page without a converter is looked up only once.
        if (found == m_codecs.end())
            found = m_codecs.emplace(codePage, DoubleByteCodec::forCodePage(codePage)).first;
        if (found->second) {
            coding.codePage = codePage;
            // m_codecs keeps ownership and never erases an entry, so copies of the Coding stay
            // valid as long as the decoder.
            coding.codec = found->second.get();
            return coding;
        }
    }
    coding.text = TextCodec::forCodePage(codePage).value_or(m_defaultCodec);
    // Takes the page actually used, which after a fallback differs from the one asked for, since
    // decode() compares it.
    coding.codePage = coding.text.codePage();
    return coding;
}

ByteDecoder::Units ByteDecoder::decodeWith(const Coding& coding, unsigned char byte, int& lead)
{
    if (lead >= 0) {
        const auto first = static_cast<unsigned char>(lead);
        lead = -1;
        return decodePair(coding, first, byte);
    }
    if (coding.symbol) {
        if (const char16_t symbol = symbolCharacter(byte, coding.wingdings); symbol != u'\0')
            return one(symbol);
    }
    // Returning here means a lead is only ever set with a codec present, which decodePair() relies
    // on.
    if (coding.codec == nullptr)
        return one(coding.text.toUnicode(byte));
    if (byte < 0x80)
        return one(byte);
    if (codepages::isLeadByte(coding.codePage, byte)) {
        lead = byte;
        return {};
    }
    const char single = static_cast<char>(byte);
    const QString text = coding.codec->decode(QByteArrayView(&single, 1));
    return one(text.size() == 1 ? text[0].unicode() : u'\uFFFD');
}

// A pair that is no character of the page gives U+FFFD, and an ASCII trail byte itself.
ByteDecoder::Units ByteDecoder::decodePair(const Coding& coding, unsigned char lead, unsigned char trail)
{
    const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    const QString text = coding.codec->decode(QByteArrayView(pair, 2));
    Units units;
    // Two units count as a character only as a surrogate pair.
    if ((text.size() == 1 && text[0] != u'\uFFFD') || (text.size() == 2 && text[0].isHighSurrogate())) {
        for (const QChar c : text)
            append(units, c.unicode());
        return units;
    }
    units = one(u'\uFFFD');
    if (trail < 0x80)
        append(units, trail);
    return units;
}

} // namespace quillmark::richtext
