// libFuzzer target: a result file as the window loads it. Bytes that begin "{\rtf" are
// read as a rich-text document, anything else as plain text; for any bytes the load must
// neither crash, nor hang, nor take memory out of proportion (the run's limits), and a
// plain result must come out as exactly its bytes' characters in the code page, each
// line end (CR LF, LF, a lone CR) one '\n', worked out here a byte at a time, and the
// same when decoded in pieces, as the window reads it.
//
// The input's length picks the code page, so that every input meets several.
#include "code_pages.h"
#include "quillmark/codepage/compact_text.h"
#include "quillmark/codepage/text_codec.h"
#include "quillmark/richtext/rich_text_reader.h"

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

QString modelPlainText(QByteArrayView bytes, const quillmark::TextCodec& codec)
{
    QString text;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\r') {
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            text += u'\n';
        } else {
            text += QChar(codec.toUnicode(byte));
        }
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillmark;
    const TextCodec codec = fuzzing::codecForLength(size);
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = richtext::resultText(bytes, codec);
    if (bytes.startsWith("{\\rtf"))
        return 0;
    const QString model = modelPlainText(bytes, codec);
    if (text != model) {
        std::fprintf(stderr, "a plain result's text differs from its bytes' characters\n");
        std::abort();
    }
    // The window decodes a result as it reads it, a piece at a time: wherever
    // the pieces end, the text is the same.
    LineDecoder lines(codec);
    const qsizetype piece = 1 + static_cast<qsizetype>(size % 13);
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        lines.add(bytes.sliced(at, std::min(piece, bytes.size() - at)));
    // Held compact, as the window holds it, it reads as the same text in every form.
    const CompactText held = lines.take();
    const qsizetype middle = model.size() / 2;
    if (held.toString() != model || held.toUtf8() != model.toUtf8() || held.mid(middle) != model.mid(middle)
        || held.count(u'\n', middle, model.size()) != QStringView(model).mid(middle).count(u'\n')
        || held.indexOf(u'\n', middle) != model.indexOf(u'\n', middle)) {
        std::fprintf(stderr, "a plain result decoded in pieces of %lld differs from its bytes' characters\n",
            static_cast<long long>(piece));
        std::abort();
    }
    return 0;
}
