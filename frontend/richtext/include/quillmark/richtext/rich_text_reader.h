#pragma once

#include "quillmark/codepage/text_codec.h"

#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QPointer>
#include <QString>

#include <memory>

class QTextDocument;

// Loads a rich-text (RTF) result into a box, formatted. The reader shows text only: it
// never opens, fetches or runs anything a document names.
namespace quillmark::richtext {

/// True when the bytes start like an RTF document, "{\rtf".
bool looksLikeRtf(QByteArrayView bytes);

/// Replaces the content of `document` with the RTF document `rtf`, whose default code page is that of `codec`.
void loadDocument(QTextDocument& document, QByteArrayView rtf, const TextCodec& codec = TextCodec());

// About loadDocument(): it never fails: a broken RTF document shows what could be read.
// It leaves no undo step. Time is linear in the input and memory a small multiple of
// it, whatever the input, and so is the box's layout of the result. The document keeps
// every word: sizes, indents and spacing that would make it taller than Qt can lay out
// (see kLayoutLimit in box_layout.h) are shown smaller, and only a document that is
// that tall in plain type is shown up to where it would become too tall; the estimate
// uses the document's text width, which a box sets to its own. Neither limit touches a
// document a word processor writes for a message.

/// The text the result box holds for a result file's `bytes`, as boxText() gives it:
/// an RTF document's text as loadDocument() shows it (at the width of a document of
/// no box), anything else decoded by `codec` with each line end (CR LF, LF, a lone CR)
/// as '\n'. What rtf2text prints and the reader's tests compare; the window makes the
/// same choice when it reads a result (EngineJob::readResult).
QString resultText(QByteArrayView bytes, const TextCodec& codec = TextCodec());

class DocumentWriter;
class RtfInterpreter;

/// loadDocument() a part at a time, so that no turn of an event loop waits for all of
/// a long document: each step reads for a while and leaves what it wrote in the
/// document, laid out and shown. Nothing else may change the document meanwhile; a
/// loader dropped before its last step leaves the document as far as it was read, and
/// one whose document is gone touches nothing.
class DocumentLoader {
public:
    /// Empties `document` for `rtf`, which must outlive the loader.
    DocumentLoader(QTextDocument& document, QByteArrayView rtf, const TextCodec& codec = TextCodec());
    DocumentLoader(const DocumentLoader&) = delete;
    DocumentLoader& operator=(const DocumentLoader&) = delete;
    ~DocumentLoader();

    /// Reads on until `deadline` has passed and a paragraph begins; true once the whole document is in.
    [[nodiscard]] bool step(const QDeadlineTimer& deadline);

private:
    QPointer<QTextDocument> m_document;
    std::unique_ptr<DocumentWriter> m_writer;
    std::unique_ptr<RtfInterpreter> m_interpreter;
};

} // namespace quillmark::richtext
