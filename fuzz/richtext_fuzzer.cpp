// libFuzzer target: any bytes, loaded as the result box loads a file and laid out as
// the box lays it out, must neither crash, nor hang (Qt's layout loops on documents
// that are too tall), nor trip AddressSanitizer or UndefinedBehaviorSanitizer.
#include "quillmark/richtext/cp1252.h"
#include "quillmark/richtext/rich_text_reader.h"

#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>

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
    (void)richtext::plainText(document);
    (void)document.documentLayout()->documentSize();

    // The same document takes plain text afterwards, as the box does between jobs.
    richtext::loadDocument(document, bytes);
    const QString text = richtext::plainText(document);

    // The codec is a bijection on bytes.
    if (cp1252::encode(cp1252::decode(bytes)) != bytes)
        std::abort();
    (void)cp1252::encode(text);
    return 0;
}
