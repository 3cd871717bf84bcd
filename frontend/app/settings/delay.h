#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// The delay between starting the engine and loading its result.
namespace quillmark::frontend {

inline constexpr int kDefaultDelay = 1000; // milliseconds
inline constexpr int kShortestDelay = 1000; // the delay dialog's range, in
inline constexpr int kLongestDelay = 61000; // milliseconds, both included

// The delay in seconds in its shortest decimal form with the locale's decimal
// separator: 1, 2.5, 60.5.
QString delaySecondsText(int delayMs, const QLocale& locale);

// An answer of the delay dialog as a delay in milliseconds: a number x in the
// locale's notation (blanks around it, a sign, digits, one decimal separator, an
// exponent; no group separators) with 1 <= x < 61, times 1000 rounded half to
// even. Nothing for any other answer.
std::optional<int> delayFromAnswer(const QString& answer, const QLocale& locale);

// A delay read from the settings file: whole milliseconds, a half to even,
// brought into the range the delay dialog produces so that a damaged file can
// neither make the timers fire at once nor keep a job waiting for days.
int delayFromSetting(double milliseconds);

} // namespace quillmark::frontend
