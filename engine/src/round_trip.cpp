#include "quillmark/engine/round_trip.h"

#include <cstdlib>

#include "quillmark/engine/cipher.h"
#include "quillmark/engine/number_format.h"
#include "quillmark/engine/number_scanner.h"

namespace quillmark {

namespace {

constexpr std::int64_t kFirstRoundedMagnitude = 1000000;

} // namespace

RoundTrip::RoundTrip(std::int32_t digest)
{
    const DigestDivider divider(digest);
    for (unsigned byte = 0; byte < 256; ++byte) {
        const auto c = static_cast<unsigned char>(byte);
        std::array<char, kMaxProductLength> text{};
        const std::size_t length = formatProduct(encodeCharacter(c, digest), text.data());
        // Read back as the decoder reads data.ect: the written text, then its end.
        unsigned char decoded = 0;
        const auto sink = [&](auto value) { decoded = decodeValue(value, divider); };
        NumberScanner scanner;
        if (scanner.feed({text.data(), length}, sink))
            scanner.finish(sink);
        m_decoded[byte] = decoded;
        // The product before it is written, which a 32-bit product may no
        // longer hold: a wrapped one has reached past 1000000 too.
        const std::int64_t product = std::int64_t{static_cast<signed char>(c)} * digest;
        m_changed[byte] = decoded != c && std::llabs(product) >= kFirstRoundedMagnitude;
        m_changesAny = m_changesAny || m_changed[byte];
    }
}

std::optional<ChangedCharacter> RoundTrip::firstChange(std::span<const char> text) const
{
    if (!m_changesAny)
        return std::nullopt;
    for (const char character : text) {
        const auto c = static_cast<unsigned char>(character);
        if (m_changed[c])
            return ChangedCharacter{c, m_decoded[c]};
    }
    return std::nullopt;
}

} // namespace quillmark
