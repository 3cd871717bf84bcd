#pragma once

#include "quillmark/codepage/compact_text.h"

#include <QString>

#include <memory>

class QMimeData;

namespace quillmark::frontend {

// The property of the window's hidden clipboard field (Textclip) that holds
// the text the last job handed on, as a CompactText (which reads as a QString
// through QVariant::toString()): the result's own text, shared with the result
// box's feed and the clipboard. The field never shows it, so it keeps no
// document of it, which would be one more copy, and a slow one to make.
inline constexpr char kClipTextProperty[] = "text";

// Which clipboard conventions a secret's hints follow.
enum class ClipboardConventions {
    // X11 and Wayland: clipboard managers (Klipper and those that follow it)
    // keep no copy of data offered with x-kde-passwordManagerHint "secret".
    Freedesktop,
    // Windows: the registered formats that keep data out of clipboard
    // monitors, the clipboard history and the cloud clipboard.
    Windows,
};

// The conventions of the system the program runs on.
[[nodiscard]] ClipboardConventions systemClipboardConventions();

// What the clipboard is given for `text`: the text as plain text, and when
// `secret`, the hints of `conventions` that ask clipboard managers and the
// clipboard history to keep no copy of it. The data shares `text` and makes
// each form of it when asked: a text held as ASCII bytes is its own UTF-8,
// which is what a reader on X11 or Wayland asks for, so a large result is not
// copied again for every paste.
[[nodiscard]] std::unique_ptr<QMimeData> clipboardData(
    const CompactText& text, bool secret, ClipboardConventions conventions);

// Replaces the clipboard's content by `text` (with the system's hints for a
// secret when `secret`). True when the clipboard then holds the text.
[[nodiscard]] bool putOnClipboard(const CompactText& text, bool secret);

} // namespace quillmark::frontend
