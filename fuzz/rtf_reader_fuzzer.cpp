// libFuzzer target: the RTF reader alone (tokenizer, interpreter and document writer)
// on any bytes read as an RTF document, without Qt's layout, which richtext_fuzzer
// runs; a run costs about as much as the document is long, so this target tries many
// more inputs a second. No crash, no hang, nothing AddressSanitizer or
// UndefinedBehaviorSanitizer report; the text the box would hold is taken too, and
// the document read in parts must be the document read at once.
//
// The input is read as the body of a document, behind "{\rtf1 " unless it starts with
// "{\rtf" itself; its length picks the default code page.
#include "code_pages.h"
#include "quillmark/codepage/text_codec.h"
#include "quillmark/richtext/box_text.h"
#include "quillmark/richtext/rich_text_reader.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QTextDocument>
#include <QTextOption>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillmark;
    const TextCodec codec = fuzzing::codecForLength(size);
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray rtf = richtext::looksLikeRtf(body) ? body : "{\\rtf1 " + body;
    QTextDocument document;
    document.setTextWidth(440); // about the result box's width
    richtext::loadDocument(document, rtf, codec);
    const QString text = richtext::boxText(document);

    // Read a part at a time, as the window reads a result, stopping wherever the
    // reader may (the deadline always passed), it is the same document.
    QTextDocument inParts;
    inParts.setTextWidth(440);
    {
        richtext::DocumentLoader loader(inParts, rtf, codec);
        while (!loader.step(QDeadlineTimer(0))) {}
    }
    if (richtext::boxText(inParts) != text || inParts.toHtml() != document.toHtml()
        || inParts.defaultTextOption().wrapMode() != document.defaultTextOption().wrapMode()) {
        std::fprintf(stderr, "a document read in parts differs from the document read at once\n");
        std::abort();
    }
    return 0;
}
