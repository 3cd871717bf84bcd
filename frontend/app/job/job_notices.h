#pragma once

#include "platform/bounded_read.h"

#include <QString>

// What the notice line says of a job, each text here and nowhere else: what
// happened, in plain words, and what the user can do about it.
namespace quillmark::frontend::notices {

// The input files could not be written, so the engine was not started.
[[nodiscard]] QString inputNotWritten();
// The engine program could not be started.
[[nodiscard]] QString engineNotStarted();
// The engine ran past the delay and the grace after it, and was ended.
[[nodiscard]] QString engineTooSlow(int graceSeconds);
// A decode's numbers were not made with the key it was given.
[[nodiscard]] QString wrongKey();
// The result is in the box, but another program held the clipboard throughout.
[[nodiscard]] QString clipboardHeld();
// message.ect could not be read as `read` says.
[[nodiscard]] QString resultUnread(FileRead read);

} // namespace quillmark::frontend::notices
