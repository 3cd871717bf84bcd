#pragma once

#include <QString>

#include <memory>

class QMimeData;

namespace quillmark::frontend {

// The property of the window's hidden clipboard field (Textclip) that holds
// the text the last job handed on: the result's own string, shared with the
// result box's feed and the clipboard. The field never shows it, so it keeps
// no document of it, which would be one more copy, and a slow one to make.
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
// clipboard history to keep no copy of it.
[[nodiscard]] std::unique_ptr<QMimeData> clipboardData(
    const QString& text, bool secret, ClipboardConventions conventions);

// Replaces the clipboard's content by `text` (with the system's hints for a
// secret when `secret`). True when the clipboard then holds the text.
[[nodiscard]] bool putOnClipboard(const QString& text, bool secret);

} // namespace quillmark::frontend
