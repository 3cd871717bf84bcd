#include "job/engine_job.h"

#include "platform/bounded_read.h"
#include "quillmark/codepage/compact_text.h"
#include "quillmark/codepage/text_codec.h"
#include "quillmark/engine/key_check.h"
#include "quillmark/engine/round_trip.h"
#include "quillmark/richtext/rich_text_reader.h"

#include <limits>
#include <optional>

namespace quillmark::frontend {

namespace {

std::string_view asView(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// The largest key file checked: the mode and a key as long as the key field takes, many times over.
constexpr std::size_t kLargestKeyFile = std::size_t{1} << 20;

} // namespace

EngineJob::EngineJob(EngineMode mode, std::filesystem::path folder, TextCodec codec)
    : m_mode(mode), m_folder(std::move(folder)), m_codec(codec)
{
}

bool EngineJob::writeInput(const QString& text, const QString& key) const
{
    const QLatin1StringView lineEnd(kLineEnd.data(), static_cast<qsizetype>(kLineEnd.size()));
    QString lines = text;
    lines.replace(u'\n', lineEnd);
    lines += lineEnd;
    const bool data = writeTransferFile(m_folder, kDataFileName, asView(m_codec.encode(lines)));

    const QByteArray keyBytes = m_codec.encode(key);
    const bool keyFile = writeTransferFile(m_folder, kKeyFileName, keyFileContents(m_mode, asView(keyBytes)));
    return data && keyFile;
}

bool EngineJob::keyTooLongFor(const QString& text, const QString& key) const
{
    if (m_mode != EngineMode::Encode)
        return false;
    const std::optional<std::int32_t> digest = keyFileDigest(keyFileContents(m_mode, asView(m_codec.encode(key))));
    if (!digest)
        return false; // the engine answers #error4
    const RoundTrip roundTrip(*digest);
    if (!roundTrip.changesAny())
        return false;
    // The characters as the engine reads data.ect: up to an end-of-file mark,
    // a line break as one code 10, and the line end written after the text
    // unless the mark comes before it.
    const qsizetype end = text.indexOf(QChar(0x1A));
    const QByteArray bytes = m_codec.encode(end < 0 ? text : text.left(end));
    const auto changes = [&roundTrip](std::string_view characters) {
        return roundTrip.firstChange(std::span<const char>(characters.data(), characters.size())).has_value();
    };
    return changes(asView(bytes)) || (end < 0 && changes("\n"));
}

Collected EngineJob::collect(const std::atomic<bool>& stop) const
{
    Collected collected = readResult(stop);
    collected.wrongKey
        = m_mode == EngineMode::Decode && collected.kind != Collected::Kind::Unread && !keyMadeTheNumbers(stop);
    // Whatever the reading did, stopped or not.
    collected.wiped = wipeTransferFiles(m_folder);
    return collected;
}

bool EngineJob::keyMadeTheNumbers(const std::atomic<bool>& stop) const
{
    // Anything that keeps the check from being made gives the key the benefit
    // of the doubt: the notice is only ever given where it surely holds.
    const std::optional<QByteArray> keyFile
        = readFileWithin(m_folder / kKeyFileName, kLargestKeyFile, PastTheBound::Fail);
    const std::optional<std::int32_t> digest = keyFile ? keyFileDigest(asView(*keyFile)) : std::nullopt;
    if (!digest)
        return true;
    KeyCheck check(*digest);
    const FileRead read = readFilePieces(
        m_folder / kDataFileName, std::numeric_limits<std::size_t>::max(), PastTheBound::Ignored,
        [&check](QByteArrayView piece, std::uintmax_t) {
            if (!check.settled())
                check.feed(std::span<const char>(piece.data(), static_cast<std::size_t>(piece.size())));
        },
        &stop);
    return read != FileRead::Done || check.finish() != KeyCheck::Verdict::WrongKey;
}

Collected EngineJob::readResult(const std::atomic<bool>& stop) const
{
    // A plain result is decoded as it is read, a piece at a time, so that its
    // bytes are never held whole beside its text: the text, held as one byte a
    // character, is the one copy of the result that the feed, Textclip and the
    // clipboard share, besides the box's own. Whether it is
    // rich text shows in the first piece, which is whole up to kFilePiece bytes.
    std::optional<LineDecoder> lines;
    QByteArray document;
    bool rich = false;
    Collected collected;
    collected.read = readFilePieces(
        m_folder / kMessageFileName, kLargestResult, PastTheBound::Fail,
        [&](QByteArrayView piece, std::uintmax_t size) {
            if (!lines && !rich) {
                rich = richtext::looksLikeRtf(piece);
                if (rich)
                    document.reserve(static_cast<qsizetype>(size));
                else
                    lines.emplace(m_codec, static_cast<qsizetype>(size));
            }
            if (rich)
                document.append(piece);
            else
                lines->add(piece);
        },
        &stop);
    if (collected.read != FileRead::Done)
        return collected;
    if (rich) {
        collected.kind = Collected::Kind::RichText;
        collected.document = std::move(document);
    } else {
        collected.kind = Collected::Kind::Plain;
        collected.text = lines ? lines->take() : CompactText();
    }
    return collected;
}

bool wipeTransferFiles(const std::filesystem::path& folder)
{
    bool all = true;
    for (const std::string_view name : kTransferFileNames)
        all = reset_transfer_file(folder, name) && all;
    return all;
}

} // namespace quillmark::frontend
