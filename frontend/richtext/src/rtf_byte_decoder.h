#pragma once

#include "quillmark/codepage/text_codec.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <array>
#include <map>
#include <memory>

namespace quillmark::richtext {

class DoubleByteCodec;

// The characters that a document's bytes stand for: each font's bytes are in the code
// page of its \fcharset, or the document's (\ansicpg and the like) where the font names
// none; symbol fonts have a few characters of their own. Single-byte pages are
// decoded by their TextCodec; double-byte pages (932, 936, 949, 950) by the platform's
// converter where it has one. A page with neither is read in the default codec.
class ByteDecoder {
public:
    // What one byte gave: no character (a lead byte awaits its trail), one or two units.
    struct Units {
        std::array<char16_t, 2> unit{};
        int count = 0;
    };

    /// Decodes with `defaultCodec` until told otherwise.
    explicit ByteDecoder(const TextCodec& defaultCodec);
    ~ByteDecoder();
    ByteDecoder(const ByteDecoder&) = delete;
    ByteDecoder& operator=(const ByteDecoder&) = delete;

    /// The code page of the default codec given at construction.
    int defaultCodePage() const { return m_defaultCodec.codePage(); }
    /// Sets the document's code page, used by fonts without a charset of their own.
    void setCodePage(int codePage);
    /// Records font number `font`'s \fcharset (-1: none) and whether it is a Wingdings font.
    void setFont(int font, int charset, bool wingdings);

    /// Decodes one byte of text in font `font`; a lead byte waits inside for its trail.
    Units decode(unsigned char byte, int font);
    /// A symbol font's character for private-use `unit` (U+F020 to U+F0FF) in font `font`, or `unit` itself.
    char16_t fromPrivateUse(char16_t unit, int font);
    /// Ends a lead byte that waits for a trail that will not come: U+FFFD, or nothing.
    Units flush();
    /// The text of bytes in charset `charset` (-1: the document's code page), as a font's name.
    QString decodeAll(QByteArrayView bytes, int charset);

private:
    struct Coding {
        int codePage = 1252;
        TextCodec text; // single-byte pages
        DoubleByteCodec* codec = nullptr; // double-byte pages
        bool symbol = false;
        bool wingdings = false;
    };

    /// The coding of font number `font`, remembered for the font last asked for.
    Coding codingOfFont(int font);
    /// The coding of a code page; the default codec's where there is neither a TextCodec nor a converter.
    Coding codingOfPage(int codePage);
    /// Decodes one byte in `coding`, with `lead` the lead byte that waits (-1: none).
    Units decodeWith(const Coding& coding, unsigned char byte, int& lead);
    /// The characters of a lead and a trail byte.
    Units decodePair(const Coding& coding, unsigned char lead, unsigned char trail);

    struct Font {
        int charset = -1;
        bool wingdings = false;
    };

    TextCodec m_defaultCodec;
    int m_codePage;
    QHash<int, Font> m_fonts;
    std::map<int, std::unique_ptr<DoubleByteCodec>> m_codecs; // by code page; nullptr where there is none
    int m_version = 0; // changes with the code page and the fonts

    // The byte that waits for its trail, and its coding.
    int m_lead = -1;
    Coding m_leadCoding;

    // Memo of codingOfFont() for the font last asked for.
    Coding m_coding;
    int m_codingFont = -2;
    int m_codingVersion = -1;
};

} // namespace quillmark::richtext
