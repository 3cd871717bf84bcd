#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

namespace quillmark::richtext {

// A double-byte code page (932, 936, 949, 950), decoded one character at a
// time by the platform's own converter (double_byte_codec_posix.cpp,
// double_byte_codec_win32.cpp): ICU's, through Qt's text codecs, on POSIX;
// on Windows the system's, which every Windows has for these pages, where Qt
// may be built without ICU.
class DoubleByteCodec {
public:
    /// The converter of `codePage`, or nullptr where the platform has none.
    static std::unique_ptr<DoubleByteCodec> forCodePage(int codePage);

    virtual ~DoubleByteCodec() = default;

    /// The characters of one character's bytes (a single byte, or a lead and a trail
    /// byte): U+FFFD, or nothing, where they are none of the page's.
    virtual QString decode(QByteArrayView bytes) = 0;
};

} // namespace quillmark::richtext
