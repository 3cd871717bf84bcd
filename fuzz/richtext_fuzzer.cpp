// libFuzzer target: any bytes, loaded as the result box loads a file and laid out as
// the box lays it out, must neither crash, nor hang (Qt's layout loops on documents
// that are too tall), nor trip AddressSanitizer or UndefinedBehaviorSanitizer. The
// layout costs most of a run: rtf_reader_fuzzer tries the reader alone on many more
// inputs, and this target the layout and the shaping of plain text for the box.
#include "code_pages.h"
#include "quillmark/codepage/compact_text.h"
#include "quillmark/codepage/text_codec.h"
#include "quillmark/richtext/box_layout.h"
#include "quillmark/richtext/box_text.h"
#include "quillmark/richtext/rich_text_reader.h"

#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillmark;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const TextCodec codec = fuzzing::codecForLength(size);

    // Every input is also read as the body of an RTF document, so that the reader,
    // not only the plain-text path, sees what the fuzzer makes up.
    const QByteArray rtf = richtext::looksLikeRtf(bytes) ? bytes : "{\\rtf1 " + bytes;
    QTextDocument document;
    document.setTextWidth(440); // about the result box's width
    richtext::loadDocument(document, rtf, codec);
    static_cast<void>(codec.encode(richtext::boxText(document)));
    static_cast<void>(document.documentLayout()->documentSize());

    // The input as a plain result, shaped as the result box shapes it, with short lines
    // joined or not. What the box is given is the text's characters and a block end for
    // each one inserted into a run without a blank. Shaping a long paragraph costs most
    // of a run, so one input in four is repeated past that length; the others are
    // shaped as they are, held as the window holds a result: as its bytes.
    LineDecoder decoder(codec);
    decoder.add(bytes);
    const CompactText decoded = decoder.take();
    const QString text = decoded.toString();
    const bool repeated = size / 2 % 4 == 0 && !text.isEmpty();
    const CompactText shownText
        = repeated ? CompactText(text.repeated(richtext::DisplayLines::kLongParagraph / text.size() + 1)) : decoded;
    QList<int> insertedEnds;
    richtext::DisplayLines lines(shownText, document.defaultFont(), 440, size % 2 == 1, insertedEnds);
    qsizetype shown = 0;
    while (!lines.atEnd())
        shown += lines.next(4096).size();
    if (shown != shownText.size() + insertedEnds.size())
        std::abort();

    // Every single-byte codec is a bijection on bytes.
    if (codec.encode(codec.decode(bytes)) != bytes)
        std::abort();
    static_cast<void>(codec.encode(text));
    return 0;
}
