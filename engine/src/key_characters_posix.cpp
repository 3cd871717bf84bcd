#include "quillmark/engine/key_characters.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include <iconv.h>

namespace quillmark {

namespace {

constexpr char32_t kNoCharacter = 0xFFFD;

// The system's converter between two character sets, closed with the object.
class Converter {
public:
    Converter(const char* to, const char* from) : m_handle(::iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid())
            ::iconv_close(m_handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    // `bytes` as code points; each byte that begins no character of the set
    // (or an incomplete one at the end) is kNoCharacter.
    std::u32string codePoints(std::string_view bytes)
    {
        std::u32string points;
        char* in = const_cast<char*>(bytes.data()); // iconv's parameter, never written through
        std::size_t inLeft = bytes.size();
        while (inLeft > 0) {
            std::array<char, 256> buffer{};
            char* out = buffer.data();
            std::size_t outLeft = buffer.size();
            const std::size_t done = ::iconv(m_handle, &in, &inLeft, &out, &outLeft);
            const int error = errno;
            append(points, buffer.data(), static_cast<std::size_t>(out - buffer.data()));
            if (done == static_cast<std::size_t>(-1) && error != E2BIG) {
                points += kNoCharacter;
                ++in;
                --inLeft;
                ::iconv(m_handle, nullptr, nullptr, nullptr, nullptr); // a fresh shift state
            }
        }
        return points;
    }

private:
    static void append(std::u32string& points, const char* utf32le, std::size_t size)
    {
        for (std::size_t i = 0; i + 4 <= size; i += 4) {
            const auto byte
                = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(utf32le[i + k])); };
            points += byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
        }
    }

    iconv_t m_handle;
};

// The characters of the code page's bytes 0x80 to 0xFF, as the system's
// converter gives them; a byte it leaves undefined is the control character
// of its value, as in the window's table.
const std::array<char32_t, 128>& highHalf()
{
    static const std::array<char32_t, 128> table = [] {
        std::array<char32_t, 128> characters{};
        Converter converter("UTF-32LE", kWindowCodePage);
        for (std::size_t i = 0; i < characters.size(); ++i) {
            const char byte = static_cast<char>(0x80 + i);
            if (!converter.valid()) {
                // Without the system's table, the bytes Latin-1 shares with it.
                characters[i] = i >= 0x20 ? static_cast<char32_t>(0x80 + i) : kNoCharacter;
                continue;
            }
            const std::u32string point = converter.codePoints({&byte, 1});
            characters[i] = point.size() == 1 && point[0] != kNoCharacter ? point[0] : static_cast<char32_t>(0x80 + i);
        }
        return characters;
    }();
    return table;
}

// A letter and the accent after it, and the letter with the accent that the
// code page has whole: Unicode's canonical compositions onto Windows-1252,
// sorted by letter then accent.
struct Composition {
    char32_t letter;
    char32_t accent;
    char32_t composed;
};
constexpr Composition kCompositions[] = {{0x0041, 0x0300, 0x00C0}, {0x0041, 0x0301, 0x00C1}, {0x0041, 0x0302, 0x00C2},
    {0x0041, 0x0303, 0x00C3}, {0x0041, 0x0308, 0x00C4}, {0x0041, 0x030A, 0x00C5}, {0x0043, 0x0327, 0x00C7},
    {0x0045, 0x0300, 0x00C8}, {0x0045, 0x0301, 0x00C9}, {0x0045, 0x0302, 0x00CA}, {0x0045, 0x0308, 0x00CB},
    {0x0049, 0x0300, 0x00CC}, {0x0049, 0x0301, 0x00CD}, {0x0049, 0x0302, 0x00CE}, {0x0049, 0x0308, 0x00CF},
    {0x004E, 0x0303, 0x00D1}, {0x004F, 0x0300, 0x00D2}, {0x004F, 0x0301, 0x00D3}, {0x004F, 0x0302, 0x00D4},
    {0x004F, 0x0303, 0x00D5}, {0x004F, 0x0308, 0x00D6}, {0x0053, 0x030C, 0x0160}, {0x0055, 0x0300, 0x00D9},
    {0x0055, 0x0301, 0x00DA}, {0x0055, 0x0302, 0x00DB}, {0x0055, 0x0308, 0x00DC}, {0x0059, 0x0301, 0x00DD},
    {0x0059, 0x0308, 0x0178}, {0x005A, 0x030C, 0x017D}, {0x0061, 0x0300, 0x00E0}, {0x0061, 0x0301, 0x00E1},
    {0x0061, 0x0302, 0x00E2}, {0x0061, 0x0303, 0x00E3}, {0x0061, 0x0308, 0x00E4}, {0x0061, 0x030A, 0x00E5},
    {0x0063, 0x0327, 0x00E7}, {0x0065, 0x0300, 0x00E8}, {0x0065, 0x0301, 0x00E9}, {0x0065, 0x0302, 0x00EA},
    {0x0065, 0x0308, 0x00EB}, {0x0069, 0x0300, 0x00EC}, {0x0069, 0x0301, 0x00ED}, {0x0069, 0x0302, 0x00EE},
    {0x0069, 0x0308, 0x00EF}, {0x006E, 0x0303, 0x00F1}, {0x006F, 0x0300, 0x00F2}, {0x006F, 0x0301, 0x00F3},
    {0x006F, 0x0302, 0x00F4}, {0x006F, 0x0303, 0x00F5}, {0x006F, 0x0308, 0x00F6}, {0x0073, 0x030C, 0x0161},
    {0x0075, 0x0300, 0x00F9}, {0x0075, 0x0301, 0x00FA}, {0x0075, 0x0302, 0x00FB}, {0x0075, 0x0308, 0x00FC},
    {0x0079, 0x0301, 0x00FD}, {0x0079, 0x0308, 0x00FF}, {0x007A, 0x030C, 0x017E}};

char32_t composedWith(char32_t letter, char32_t accent)
{
    const auto found = std::lower_bound(std::begin(kCompositions), std::end(kCompositions),
        Composition{letter, accent, 0}, [](const Composition& a, const Composition& b) {
            return a.letter != b.letter ? a.letter < b.letter : a.accent < b.accent;
        });
    return found != std::end(kCompositions) && found->letter == letter && found->accent == accent ? found->composed : 0;
}

} // namespace

KeyText keyInWindowCodePage(std::string_view bytes, const char* codeset)
{
    const bool ascii = codeset == nullptr || *codeset == '\0' || std::strcmp(codeset, "ANSI_X3.4-1968") == 0;
    Converter converter("UTF-32LE", ascii ? "UTF-8" : codeset);
    Converter utf8("UTF-32LE", "UTF-8");
    std::u32string points = converter.valid() ? converter.codePoints(bytes) : utf8.codePoints(bytes);

    std::u32string composed;
    for (const char32_t point : points) {
        if (!composed.empty())
            if (const char32_t whole = composedWith(composed.back(), point)) {
                composed.back() = whole;
                continue;
            }
        composed += point;
    }

    KeyText key;
    const std::array<char32_t, 128>& high = highHalf();
    for (std::size_t place = 0; place < composed.size(); ++place) {
        const char32_t point = composed[place];
        if (point < 0x80) {
            key.bytes += static_cast<char>(point);
            continue;
        }
        const auto found = point == kNoCharacter ? high.end() : std::find(high.begin(), high.end(), point);
        if (found == high.end()) {
            key.bytes += '?';
            key.replaced.push_back(place + 1);
        } else {
            key.bytes += static_cast<char>(0x80 + (found - high.begin()));
        }
    }
    return key;
}

} // namespace quillmark
