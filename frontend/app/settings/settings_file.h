#pragma once

#include "quillmark/file_access.h"
#include "settings/delay.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

class QIODevice;

// The settings file `pos` in the program folder: six values, one a line, each
// line ending in CR LF.
namespace quillmark::frontend {

inline constexpr char kSettingsFileName[] = "pos";

// The six values in the order of the file.
enum class PosValue {
    Top,
    Left,
    Delay,
    HideKey,
    AutoClip,
    AlwaysOnTop
};
inline constexpr std::size_t kPosValueCount = 6;

// How a value is read from its text and written back.
enum class PosFormat {
    // An edge of the window in twips: any number, written in plain decimal.
    Twips,
    // The delay: a number, rounded to whole milliseconds and brought into the
    // delay dialog's range (delayFromSetting); written as a whole number.
    Milliseconds,
    // An option: the text 1 or 0; any other text is no value. Written as 1 or 0.
    Flag,
};

// One row per value, in the file's order: its name, its format, and what an
// empty text gives (nothing: the window keeps what it has).
struct PosEntry {
    PosValue value;
    const char* name;
    PosFormat format;
    std::optional<double> whenEmpty;
};

inline constexpr std::array<PosEntry, kPosValueCount> kPosEntries = {{
    {PosValue::Top, "top", PosFormat::Twips, std::nullopt},
    {PosValue::Left, "left", PosFormat::Twips, std::nullopt},
    {PosValue::Delay, "delay", PosFormat::Milliseconds, double{kDefaultDelay}},
    {PosValue::HideKey, "hideKey", PosFormat::Flag, std::nullopt},
    {PosValue::AutoClip, "autoClip", PosFormat::Flag, std::nullopt},
    {PosValue::AlwaysOnTop, "alwaysOnTop", PosFormat::Flag, std::nullopt},
}};

inline constexpr const PosEntry& posEntry(PosValue value)
{
    return kPosEntries[static_cast<std::size_t>(value)];
}

// The six texts of the file, in its order.
using PosTexts = std::array<QString, kPosValueCount>;

inline const QString& posText(const PosTexts& texts, PosValue value)
{
    return texts[static_cast<std::size_t>(value)];
}

// Reads the six values as texts: each ends at a line end (CR LF, LF or a lone
// CR) or a comma, and loses the blanks around it. Where the input ends early,
// that value and every later one are empty. Reads no further than the sixth value.
PosTexts readPosTexts(QIODevice& input);

// The same from a file: its first 64 KiB, far more than the file ever holds.
// All six empty when it cannot be opened, or is no regular file (a link, a
// FIFO: as for the transfer files, see openFileForReading).
PosTexts readPosFile(const QString& path);

// A text taken as a number: plain decimal with an optional sign, point and
// exponent, as the C locale writes them. Nothing for any other text, and for
// infinities and NaN.
[[nodiscard]] std::optional<double> posNumber(const QString& text);

// A value of the file read as its row says: the row's `whenEmpty` for an
// empty text; nothing when the text gives no value.
[[nodiscard]] std::optional<double> posValue(const PosTexts& texts, PosValue value);

// A Flag value: true for 1, false for 0, nothing otherwise.
[[nodiscard]] std::optional<bool> posFlag(const PosTexts& texts, PosValue value);

// The six values to write, in the file's order (flags as 1 or 0).
using PosRecord = std::array<double, kPosValueCount>;

inline double& posSlot(PosRecord& record, PosValue value)
{
    return record[static_cast<std::size_t>(value)];
}

// One line of the file: a blank unless the value is negative, the value in
// plain decimal (with a point only when it has a fraction), a blank, CR LF.
QByteArray posLine(double value);

// The whole file, each value written as its row says.
QByteArray posFileContents(const PosRecord& record);

// Puts a file holding the record in place of `path` in one step (replaceFile):
// a failure, however late, leaves the previous file whole. True when the new
// file is in place. `write` writes the bytes (replaceable to test a failure).
[[nodiscard]] bool writePosFile(const QString& path, const PosRecord& record, FileWriter write = writeAll);

} // namespace quillmark::frontend
