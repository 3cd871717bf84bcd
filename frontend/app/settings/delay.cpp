#include "settings/delay.h"

#include "settings/units.h"

#include <algorithm>
#include <cmath>

namespace quillmark::frontend {

QString delaySecondsText(int delayMs, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(delayMs / 1000.0, 'f', QLocale::FloatingPointShortest);
}

std::optional<int> delayFromAnswer(const QString& answer, const QLocale& locale)
{
    QLocale strict = locale;
    strict.setNumberOptions(QLocale::RejectGroupSeparator);
    const QString text = answer.trimmed();
    bool ok = false;
    const double seconds = strict.toDouble(text, &ok);
    if (!ok || !std::isfinite(seconds) || seconds < 1 || seconds >= 61)
        return std::nullopt;
    return static_cast<int>(roundHalfToEven(seconds * 1000));
}

int delayFromSetting(double milliseconds)
{
    if (std::isnan(milliseconds))
        return kDefaultDelay;
    const double whole = roundHalfToEven(milliseconds);
    return static_cast<int>(std::clamp(whole, double{kShortestDelay}, double{kLongestDelay}));
}

} // namespace quillmark::frontend
