#pragma once

#include "quillmark/codepage/text_codec.h"

#include <QByteArray>
#include <QChar>
#include <QMetaType>
#include <QString>
#include <QStringView>

namespace quillmark {

// A text held in half the memory of a QString where it can be: as the bytes of a
// single-byte code page, one byte a character, decoded as it is read. A result
// file's text is held so, since every character of it came from one byte; any
// other text is held as it is. Copies share their data, as QString's do.
//
// A text held as bytes that are all ASCII is its own UTF-8, which toUtf8() hands
// out without a copy: the clipboard asks for that form.
class CompactText {
public:
    /// The empty text.
    CompactText() = default;
    /// `text` as it is; a QString converts, since it is the same text.
    CompactText(QString text);
    /// The characters `codec` gives the bytes, one each.
    CompactText(QByteArray bytes, const TextCodec& codec);

    /// Its length in UTF-16 code units, as QString::size() counts.
    qsizetype size() const { return m_narrow ? m_bytes.size() : m_wide.size(); }
    bool isEmpty() const { return size() == 0; }
    /// The unit at `position`, which must be within the text.
    QChar at(qsizetype position) const
    {
        return m_narrow ? QChar(m_codec.toUnicode(static_cast<unsigned char>(m_bytes[position]))) : m_wide.at(position);
    }
    /// The first `unit` at or after `from`, or -1.
    qsizetype indexOf(QChar unit, qsizetype from = 0) const;
    /// How many `unit`s the units from `from` to `to` hold.
    qsizetype count(QChar unit, qsizetype from, qsizetype to) const;
    qsizetype count(QChar unit) const { return count(unit, 0, size()); }
    /// Appends the units from `from`, `length` of them (to the end if negative).
    void appendTo(QString& out, qsizetype from, qsizetype length = -1) const;
    /// The units from `from`, `length` of them (to the end if negative).
    QString mid(qsizetype from, qsizetype length = -1) const;
    /// The same, held in the same form: the whole shares this one's data.
    CompactText part(qsizetype from, qsizetype length = -1) const;
    /// The whole text as a QString: shared, not copied, when it is held as one.
    QString toString() const;
    /// The whole text in UTF-8: shared, not copied, when it is held as ASCII bytes.
    QByteArray toUtf8() const;

    friend bool operator==(const CompactText& a, const CompactText& b);

private:
    // Where a position and a length given by a caller fall within the text.
    void clip(qsizetype& from, qsizetype& length) const;

    QString m_wide;
    QByteArray m_bytes;
    TextCodec m_codec;
    bool m_narrow = false;
    bool m_ascii = false; // held as bytes below 0x80, which every code page here reads as ASCII
};

// decodeLines() a piece at a time, for a file read in pieces, so that its bytes
// need not be held whole beside its text: a CR that ends one piece and the LF
// that begins the next are one line end. The text is held compact, as the
// file's bytes with each line end made one LF.
class LineDecoder {
public:
    // `expectedBytes`: how many bytes are likely to come, to take the text's memory at once.
    explicit LineDecoder(const TextCodec& codec, qsizetype expectedBytes = 0);

    void add(QByteArrayView piece);
    // The text of every piece added, as decodeLines() gives it for their bytes one after another.
    CompactText take();

private:
    TextCodec m_codec;
    QByteArray m_bytes;
    bool m_afterLineEndStart = false; // the last piece ended with the line end's first byte
};

} // namespace quillmark

Q_DECLARE_METATYPE(quillmark::CompactText)
