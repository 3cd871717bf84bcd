#include "quillmark/richtext/rich_text_reader.h"

#include "document_writer.h"
#include "quillmark/richtext/box_text.h"
#include "rtf_interpreter.h"

#include <QTextDocument>

namespace quillmark::richtext {

bool looksLikeRtf(QByteArrayView bytes)
{
    return bytes.startsWith("{\\rtf");
}

void loadDocument(QTextDocument& document, QByteArrayView rtf, const TextCodec& codec)
{
    DocumentWriter writer(document, rtf.size());
    RtfInterpreter(writer, rtf, codec).run();
}

QString resultText(QByteArrayView bytes, const TextCodec& codec)
{
    if (!looksLikeRtf(bytes))
        return codec.decodeLines(bytes);
    QTextDocument document;
    loadDocument(document, bytes, codec);
    return boxText(document);
}

} // namespace quillmark::richtext
