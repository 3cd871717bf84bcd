#pragma once

// The engine's number forms: how products are written to message.ect and how
// numbers are read back from data.ect. Both are independent of the locale.

#include <cstddef>
#include <cstdint>

namespace quillmark {

// The longest text formatProduct writes: "-2.14748e+009".
inline constexpr std::size_t kMaxProductLength = 13;

// Writes a product in the general notation with six significant digits and a
// three-digit exponent: magnitudes below 1000000 as whole numbers ("-4160"),
// larger ones as "1.23457e+006" or "2e+006", the sixth digit rounded half away
// from zero. Writes at most kMaxProductLength characters to `out` (no
// terminator) and returns how many.
std::size_t formatProduct(std::int32_t product, char* out);

} // namespace quillmark
