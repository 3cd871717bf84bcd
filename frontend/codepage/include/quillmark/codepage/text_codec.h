#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace quillmark {

// The window's text in the system's code page: the one single-byte character set in
// which the boxes' text reaches the engine's files and results come back from them.
// The window chooses it once (forSystem) and hands it to every place that turns file
// bytes into text or text into file bytes; the rich-text reader decodes plain results
// and RTF's default code page with it.
class TextCodec {
public:
    /// Windows-1252.
    TextCodec();

    /// The codec of the system's active ANSI code page when it is a single-byte one with a table here, else
    /// Windows-1252 (where there is none, as on Linux, or it is double- or multi-byte).
    static TextCodec forSystem(std::optional<int> activeAnsiCodePage);

    /// The codec of single-byte `codePage`, or nothing when there is no table for it here.
    static std::optional<TextCodec> forCodePage(int codePage);

    /// The code page's number (1252, 1250, 874, 437...).
    int codePage() const { return m_codePage; }

    /// The character of one byte; a byte the code page leaves undefined is the control character of its value.
    char16_t toUnicode(unsigned char byte) const { return byte < 0x80 ? char16_t{byte} : m_highHalf[byte - 0x80]; }

    /// One character per byte, each as toUnicode() gives it.
    QString decode(QByteArrayView bytes) const;

    /// The text of a plain file: decode(), with each line end (CR LF, LF or a lone CR) as one '\n'.
    QString decodeLines(QByteArrayView bytes) const;

    /// One byte per character; a character the page cannot represent is one '?' (a surrogate pair counts as one).
    QByteArray encode(QStringView text) const;

    /// The characters of `text` that encode() writes as '?' for want of a byte, each once, in the order they first
    /// come; a surrogate pair is one character, and so is a lone surrogate.
    QStringList charactersOutside(QStringView text) const;

private:
    TextCodec(int codePage, const char16_t* highHalf) : m_codePage(codePage), m_highHalf(highHalf) {}

    // The byte of `unit`, or -1 where the page has none (a surrogate never has one).
    int byteOf(char16_t unit) const;

    int m_codePage;
    const char16_t* m_highHalf; // the characters of bytes 0x80 to 0xFF
};

} // namespace quillmark
