#pragma once

#include <QString>

namespace quillmark::frontend {

// What assistive technology is told in place of each character of a hidden
// field: a black circle, so that a screen reader says how many there are.
inline constexpr char16_t kHiddenCharacter = u'\u25CF';

// `length` hidden characters.
[[nodiscard]] QString hiddenText(qsizetype length);

// Keeps the characters of a hidden field (a QLineEdit whose echo mode is not
// Normal: the key field while Hide Key is on) from assistive technology.
// Qt's accessible line edit gives no text of such a field, but its text
// events carry what was typed, pasted or emptied as it is; from here on each
// such event is passed on with every character hidden (hiddenText()), its
// positions and lengths unchanged. Every other event, and every event of a
// field shown, is passed on as it came. Events go to the update handler
// installed before this one, or, where there was none, to the platform's
// bridge. Installed once per program; a later call does nothing.
void hideHiddenFieldsFromAssistiveTechnology();

} // namespace quillmark::frontend
