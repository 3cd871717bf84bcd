#pragma once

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
using PosTexts = std::array<QString, kPosValueCount>;

inline const QString& posText(const PosTexts& texts, PosValue value)
{
    return texts[static_cast<std::size_t>(value)];
}

// Reads the six values as texts: each ends at a line end (CR LF, LF or a lone
// CR) or a comma, and loses the blanks around it. Where the input ends early,
// that value and every later one are empty. Reads no further than the sixth value.
PosTexts readPosTexts(QIODevice& input);

// The same from a file; all six empty when it cannot be opened.
PosTexts readPosFile(const QString& path);

// A value taken as a number: plain decimal with an optional sign, point and
// exponent, as the C locale writes them. Nothing for any other text, and for
// infinities and NaN.
std::optional<double> posNumber(const QString& text);

// What the window keeps in the file.
struct PosSettings {
    double top = 0; // twips, the frame's top edge
    double left = 0; // twips, the frame's left edge
    int delay = 1000; // milliseconds
    bool hideKey = false;
    bool autoClip = false;
    bool alwaysOnTop = false;
};

// One line of the file: a blank unless the value is negative, the value in
// plain decimal (with a point only when it has a fraction), a blank, CR LF.
QByteArray posLine(double value);

// The whole file.
QByteArray posFileContents(const PosSettings& settings);

// Creates or truncates the file and writes the settings. True when all of it
// reached the file.
bool writePosFile(const QString& path, const PosSettings& settings);

} // namespace quillmark::frontend
