// libFuzzer target: any bytes, loaded as the result box loads a file and laid out as
// the box lays it out, must neither crash, nor hang (Qt's layout loops on documents
// that are too tall), nor trip AddressSanitizer or UndefinedBehaviorSanitizer.
#include "quillmark/codepage/text_codec.h"
#include "quillmark/richtext/box_layout.h"
#include "quillmark/richtext/box_text.h"
#include "quillmark/richtext/rich_text_reader.h"

#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

QGuiApplication* application = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillmark;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // Every input is also read as the body of an RTF document, so that the reader,
    // not only the plain-text path, sees what the fuzzer makes up.
    const QByteArray rtf = richtext::looksLikeRtf(bytes) ? bytes : "{\\rtf1 " + bytes;
    QTextDocument document;
    document.setTextWidth(440); // about the result box's width
    richtext::loadDocument(document, rtf);
    static_cast<void>(richtext::boxText(document));
    static_cast<void>(document.documentLayout()->documentSize());

    // The input as a plain result, shaped as the result box shapes it: repeated past the
    // length of a long paragraph, with short lines joined or not. What the box is given
    // is the text's characters and a block end for each one inserted into a run
    // without a blank.
    const QString text = TextCodec().decodeLines(bytes);
    const QString shownText
        = text.isEmpty() ? text : text.repeated(richtext::DisplayLines::kLongParagraph / text.size() + 1);
    QList<int> insertedEnds;
    richtext::DisplayLines lines(shownText, document.defaultFont(), 440, size % 2 == 1, insertedEnds);
    qsizetype shown = 0;
    while (!lines.atEnd())
        shown += lines.next(4096).size();
    if (shown != shownText.size() + insertedEnds.size())
        std::abort();

    // Every single-byte codec is a bijection on bytes. The input's length picks the page
    // that also serves as the plain text's and RTF's default.
    if (TextCodec().encode(TextCodec().decode(bytes)) != bytes)
        std::abort();
    static_cast<void>(TextCodec().encode(text));
    constexpr std::array<int, 13> pages = {1252, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258, 874, 437, 850, 10000};
    const auto codec = TextCodec::forCodePage(pages[size % pages.size()]);
    if (!codec || codec->encode(codec->decode(bytes)) != bytes)
        std::abort();
    richtext::loadDocument(document, rtf, *codec);
    static_cast<void>(codec->encode(richtext::boxText(document)));
    return 0;
}
