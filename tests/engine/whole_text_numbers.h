#pragma once

// The number forms over whole texts: one product as a string, every number of
// a text. The engine itself writes into its output buffer and feeds its
// pieces to a NumberScanner.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quillmark/engine/number_format.h"
#include "quillmark/engine/number_scanner.h"

namespace quillmark::testing {

inline std::string formatProduct(std::int32_t product)
{
    std::array<char, kMaxProductLength> buffer{};
    return {buffer.data(), quillmark::formatProduct(product, buffer.data())};
}

// Every number of `text` until the first failed read.
inline std::vector<double> readNumbers(std::string_view text)
{
    std::vector<double> values;
    NumberScanner scanner;
    const auto sink = [&](auto value) { values.push_back(static_cast<double>(value)); };
    if (scanner.feed({text.data(), text.size()}, sink))
        scanner.finish(sink);
    return values;
}

} // namespace quillmark::testing
