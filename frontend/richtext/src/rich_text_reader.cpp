#include "quillmark/richtext/rich_text_reader.h"

#include "document_writer.h"
#include "rtf_interpreter.h"

#include <QTextDocument>

namespace quillmark::richtext {

bool looksLikeRtf(QByteArrayView bytes)
{
    return bytes.startsWith("{\\rtf");
}

void loadDocument(QTextDocument& document, QByteArrayView bytes)
{
    loadDocument(document, bytes, TextCodec());
}

void loadDocument(QTextDocument& document, QByteArrayView bytes, const TextCodec& codec)
{
    if (looksLikeRtf(bytes)) {
        loadRtf(document, bytes, codec);
        return;
    }
    // The file's text with each line end (CR LF, LF or a lone CR) as a paragraph end.
    // All of it: the box's plain text is what reaches the clipboard, so nothing is
    // dropped or added.
    DocumentWriter writer(document, bytes.size(), DocumentWriter::Content::Plain);
    const CharStyle chars;
    const ParaStyle para;
    for (const QChar character : codec.decodeLines(bytes)) {
        if (character == u'\n')
            writer.endParagraph(chars, para);
        else
            writer.addCharacter(character.unicode(), chars, para);
    }
    writer.finish(para);
}

void loadRtf(QTextDocument& document, QByteArrayView bytes, const TextCodec& codec)
{
    DocumentWriter writer(document, bytes.size(), DocumentWriter::Content::Rich);
    RtfInterpreter(writer, bytes, codec).run();
}

QString plainText(const QTextDocument& document)
{
    return document.toPlainText();
}

} // namespace quillmark::richtext
