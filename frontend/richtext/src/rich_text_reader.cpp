/*
 * Loads RTF in steps: an RtfInterpreter reads the bytes and feeds a DocumentWriter, whose edit is
 * open during a step and closed between unfinished ones.
 */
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
    DocumentLoader loader(document, rtf, codec);
    static_cast<void>(loader.step(QDeadlineTimer(QDeadlineTimer::Forever)));
}

DocumentLoader::DocumentLoader(QTextDocument& document, QByteArrayView rtf, const TextCodec& codec)
    : m_document(&document), m_writer(std::make_unique<DocumentWriter>(document, rtf.size())),
      m_interpreter(std::make_unique<RtfInterpreter>(*m_writer, rtf, codec))
{
}

DocumentLoader::~DocumentLoader()
{
    // A load dropped halfway still closes its edit through finish(). With the document gone,
    // abandon() keeps the writer's destructor from touching it.
    if (m_document)
        m_interpreter->finish();
    else
        m_writer->abandon();
}

bool DocumentLoader::step(const QDeadlineTimer& deadline)
{
    // Does nothing on the first step, since the writer is built with its edit open.
    m_writer->resume();
    if (m_interpreter->runUntil(deadline))
        return true;
    m_writer->pause();
    return false;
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
