#include "quillmark/engine/encoder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "output_buffer.h"
#include "quillmark/engine/cipher.h"
#include "quillmark/engine/number_format.h"

namespace quillmark {

namespace {

// Every byte's product, already written out with its trailing blank: a text
// holds only 256 distinct codes, so encoding is one copy per character.
class ProductTable {
public:
    // The text with its blank, and in the last byte its length: one 16-byte
    // copy moves both, and the length byte is overwritten by what follows.
    using Entry = std::array<char, 16>;
    static_assert(kMaxProductLength + 1 < sizeof(Entry));

    explicit ProductTable(std::int32_t digest)
    {
        for (std::size_t byte = 0; byte < m_entries.size(); ++byte) {
            Entry& entry = m_entries[byte];
            std::size_t length = formatProduct(encodeCharacter(static_cast<unsigned char>(byte), digest), entry.data());
            entry[length++] = ' ';
            entry.back() = static_cast<char>(length);
        }
    }

    // Writes the product of `c` at `out` (a whole Entry's room) and moves
    // `out` past it.
    void write(unsigned char c, char*& out) const
    {
        const Entry& entry = m_entries[c];
        std::memcpy(out, entry.data(), entry.size());
        out += static_cast<unsigned char>(entry.back());
    }

private:
    std::array<Entry, 256> m_entries{};
};

// Writes the products of one piece, in blocks whose longest output fits the
// buffer's room, so that the output position stays in a register. Returns
// whether the piece ends in a CR, which the next piece decides on.
bool writePiece(std::span<const char> piece, const ProductTable& table, OutputBuffer& output)
{
    constexpr std::size_t kBlock = OutputBuffer::kCapacity / sizeof(ProductTable::Entry) / 4;
    const char* const text = piece.data();
    const std::size_t size = piece.size();
    bool endsInCr = false;
    for (std::size_t at = 0; at < size; at += kBlock) {
        const std::size_t stop = std::min(size, at + kBlock);
        char* out = output.reserve((stop - at) * sizeof(ProductTable::Entry));
        char* const start = out;
        for (std::size_t i = at; i < stop; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c == '\r') [[unlikely]] {
                if (i + 1 == size) {
                    endsInCr = true;
                    continue;
                }
                if (text[i + 1] == '\n')
                    continue;
            }
            table.write(c, out);
        }
        output.advance(static_cast<std::size_t>(out - start));
    }
    return endsInCr;
}

void writeOne(unsigned char c, const ProductTable& table, OutputBuffer& output)
{
    char* out = output.reserve(sizeof(ProductTable::Entry));
    char* const start = out;
    table.write(c, out);
    output.advance(static_cast<std::size_t>(out - start));
}

} // namespace

bool writeProducts(std::span<const char> first, TextModeReader& data, std::int32_t digest, std::FILE* message)
{
    const ProductTable table(digest);
    OutputBuffer output(message);
    bool pendingCr = false;
    for (std::span<const char> piece = first; !piece.empty() && !output.failed(); piece = data.next()) {
        if (pendingCr && piece.front() != '\n')
            writeOne('\r', table, output);
        pendingCr = writePiece(piece, table, output);
    }
    if (pendingCr) // the text ended right after a CR
        writeOne('\r', table, output);
    output.flush();
    if (output.failed())
        errno = output.error();
    return !output.failed();
}

} // namespace quillmark
