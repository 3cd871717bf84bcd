/*
 * Joins surrogate halves that arrive in separate calls and turns line end units into breaks,
 * remembering between calls only a waiting high half and a preceding CR.
 */
#include "rtf_unit_assembler.h"

#include <QChar>

namespace quillmark::richtext {

bool isText(char32_t code)
{
    if (code < 0x20)
        return code == u'\t';
    if (code == 0xFFFC || (code >= 0xFDD0 && code <= 0xFDEF))
        return false;
    // The last two code points of every plane are noncharacters: 0x1FFFE and 0x1FFFF both give
    // 0xFFFE under the mask.
    return (code & 0xFFFE) != 0xFFFE;
}

void UnitAssembler::unit(char16_t unit, Sink& sink)
{
    if (QChar::isHighSurrogate(unit)) {
        if (m_pendingHigh != 0) {
            flush(sink);
            sink.appendUnit(u'\uFFFD');
        }
        m_pendingHigh = unit;
        return;
    }
    if (QChar::isLowSurrogate(unit)) {
        if (m_pendingHigh == 0) {
            sink.appendUnit(u'\uFFFD');
            return;
        }
        const char16_t high = m_pendingHigh;
        m_pendingHigh = 0;
        // The halves are tested as a pair: D83D DE00 is U+1F600 and is written, D83F DFFF is
        // U+1FFFF and is dropped.
        if (isText(QChar::surrogateToUcs4(high, unit))) {
            sink.appendUnit(high);
            sink.appendUnit(unit);
        }
        return;
    }
    switch (unit) {
    case u'\u2029':
        sink.paragraphBreak();
        return;
    case u'\u2028':
    case u'\r':
        sink.lineBreak();
        m_afterCarriageReturn = unit == u'\r';
        return;
    case u'\n':
        // CR LF gives one break, LF LF two.
        if (!m_afterCarriageReturn)
            sink.lineBreak();
        m_afterCarriageReturn = false;
        return;
    default:
        flush(sink);
        sink.appendUnit(unit);
    }
}

void UnitAssembler::codePoint(char32_t code, Sink& sink)
{
    if (!isText(code))
        return;
    flush(sink);
    sink.appendUnit(QChar::highSurrogate(code));
    sink.appendUnit(QChar::lowSurrogate(code));
}

void UnitAssembler::flush(Sink& sink)
{
    if (m_pendingHigh == 0)
        return;
    // Cleared before the sink is called, so a sink that calls back cannot write it twice.
    m_pendingHigh = 0;
    sink.appendUnit(u'\uFFFD');
}

} // namespace quillmark::richtext
