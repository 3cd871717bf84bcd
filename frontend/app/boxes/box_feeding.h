#pragma once

#include <QtGlobal>

class QKeyEvent;
class QTextEdit;

namespace quillmark::frontend {

// What the two feeds that fill a box a slice at a time share: the result
// box's (ResultFeed) and the upper box's (InputFeed).

// The time a turn of the event loop gives to slices of text, so that the
// window answers between them.
inline constexpr qint64 kTurnNanoseconds = 12'000'000;

// The width `box` wraps its lines at, with the vertical scroll bar that a
// text long enough to matter brings, less a character's width so that Qt's
// own measure, which rounds differently, never wraps a line sooner.
[[nodiscard]] qreal wrapWidth(QTextEdit& box);

// Whether `key` would edit a text box: a character, a deletion, a line end, a
// paste, a cut, an undo or a redo.
[[nodiscard]] bool isEditKey(const QKeyEvent& key);

} // namespace quillmark::frontend
