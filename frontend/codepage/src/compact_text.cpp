/*
 * Holds a text either as a QString or as one byte a character beside the codec that reads it; both
 * answer in UTF-16 positions, since a byte decodes to exactly one unit. m_narrow tells which form
 * is held, and appendTo() decodes ranges of bytes for mid(), toString() and toUtf8() where no
 * shorter way serves. LineDecoder builds such bytes from a file's pieces, and take() makes them a
 * text.
 */
#include "quillmark/codepage/compact_text.h"

#include "quillmark/transfer_files.h"

#include <QMetaType>

#include <algorithm>
#include <utility>

namespace quillmark {

namespace {

// A QVariant holding a CompactText reads as its string, as one holding a QString does.
const bool kConvertsToString = QMetaType::registerConverter<CompactText, QString>(&CompactText::toString);

bool allAscii(QByteArrayView bytes)
{
    return std::none_of(bytes.begin(), bytes.end(), [](char byte) { return (byte & 0x80) != 0; });
}

} // namespace

CompactText::CompactText(QString text) : m_wide(std::move(text))
{
    static_cast<void>(kConvertsToString);
}

// m_ascii is worked out from the member, as the parameter has been moved from by then; this needs
// m_bytes declared before m_ascii.
CompactText::CompactText(QByteArray bytes, const TextCodec& codec)
    : m_bytes(std::move(bytes)), m_codec(codec), m_narrow(true), m_ascii(allAscii(m_bytes))
{
    static_cast<void>(kConvertsToString);
}

void CompactText::clip(qsizetype& from, qsizetype& length) const
{
    // The start is clamped first, so that size() - from is never negative. In a text of 10, start
    // 8 with length 5 becomes 8 and 2; start 12 becomes 10 and 0.
    from = std::clamp<qsizetype>(from, 0, size());
    if (length < 0 || length > size() - from)
        length = size() - from;
}

qsizetype CompactText::indexOf(QChar unit, qsizetype from) const
{
    if (!m_narrow)
        return m_wide.indexOf(unit, from);
    if (unit.unicode() < 0x80)
        return m_bytes.indexOf(static_cast<char>(unit.unicode()), from);
    for (qsizetype i = std::max<qsizetype>(from, 0); i < size(); ++i) {
        if (at(i) == unit)
            return i;
    }
    return -1;
}

qsizetype CompactText::count(QChar unit, qsizetype from, qsizetype to) const
{
    qsizetype length = to - from;
    clip(from, length);
    if (!m_narrow)
        return QStringView(m_wide).sliced(from, length).count(unit);
    if (unit.unicode() < 0x80)
        return QByteArrayView(m_bytes).sliced(from, length).count(static_cast<char>(unit.unicode()));
    qsizetype found = 0;
    for (qsizetype i = from; i < from + length; ++i)
        found += at(i) == unit ? 1 : 0;
    return found;
}

void CompactText::appendTo(QString& out, qsizetype from, qsizetype length) const
{
    clip(from, length);
    if (!m_narrow) {
        out.append(QStringView(m_wide).mid(from, length));
        return;
    }
    const qsizetype start = out.size();
    out.resize(start + length);
    // data() is taken only after the resize, since growing may move the buffer.
    QChar* to = out.data() + start;
    const char* in = m_bytes.constData() + from;
    for (qsizetype i = 0; i < length; ++i)
        to[i] = QChar(m_codec.toUnicode(static_cast<unsigned char>(in[i])));
}

QString CompactText::mid(qsizetype from, qsizetype length) const
{
    if (!m_narrow)
        return m_wide.mid(from, length);
    QString part;
    appendTo(part, from, length);
    return part;
}

CompactText CompactText::part(qsizetype from, qsizetype length) const
{
    clip(from, length);
    if (from == 0 && length == size())
        return *this;
    if (!m_narrow)
        return m_wide.mid(from, length);
    // The constructor scans the slice afresh, so an ASCII part of a text with other bytes still
    // gets the ASCII shortcuts.
    return CompactText(m_bytes.mid(from, length), m_codec);
}

QString CompactText::toString() const
{
    if (!m_narrow)
        return m_wide;
    if (m_ascii)
        return QString::fromLatin1(m_bytes);
    return mid(0);
}

QByteArray CompactText::toUtf8() const
{
    if (m_ascii)
        return m_bytes;
    return toString().toUtf8();
}

bool operator==(const CompactText& a, const CompactText& b)
{
    if (a.size() != b.size())
        return false;
    if (a.m_narrow && b.m_narrow && a.m_codec.codePage() == b.m_codec.codePage())
        return a.m_bytes == b.m_bytes;
    if (!a.m_narrow && !b.m_narrow)
        return a.m_wide == b.m_wide;
    // The forms or the code pages differ, and one byte may mean two characters in two pages, so
    // decoded units are compared.
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i) != b.at(i))
            return false;
    }
    return true;
}

// A line end is the transfer files' (kLineEnd) or its first character alone; its
// second alone decodes to '\n' as it is.
static_assert(kLineEnd.size() == 2 && kLineEnd[1] == '\n');

LineDecoder::LineDecoder(const TextCodec& codec, qsizetype expectedBytes) : m_codec(codec)
{
    m_bytes.reserve(expectedBytes);
}

void LineDecoder::add(QByteArrayView piece)
{
    if (piece.isEmpty())
        return;
    const char* in = piece.data();
    const char* const end = in + piece.size();
    // The CR before has already given its '\n': "a\r" then "\nb" yields "a\n" and "b".
    if (m_afterLineEndStart && *in == kLineEnd[1])
        ++in;
    // Set before the return below, so that a piece of one LF clears it and a further LF is a line
    // end of its own.
    m_afterLineEndStart = piece.back() == kLineEnd[0];
    if (in == end)
        return;
    // The output is never longer than the piece, so this is room enough; truncate() drops what CR
    // LF pairs leave over.
    const qsizetype start = m_bytes.size();
    // Within the memory taken already, the size grows without a copy.
    m_bytes.resize(start + (end - in));
    char* out = m_bytes.data() + start;
    while (in != end) {
        const char byte = *in++;
        if (byte == kLineEnd[0]) {
            if (in != end && *in == kLineEnd[1])
                ++in;
            *out++ = '\n';
        } else {
            *out++ = byte;
        }
    }
    m_bytes.truncate(out - m_bytes.constData());
}

CompactText LineDecoder::take()
{
    // Cleared so that an LF that begins the next text is not taken for the rest of this one's last
    // line end.
    m_afterLineEndStart = false;
    return CompactText(std::exchange(m_bytes, QByteArray()), m_codec);
}

} // namespace quillmark
