#pragma once

#include "job/engine_end.h"
#include "job/folder_state.h"
#include "platform/bounded_read.h"

#include <QString>

#include <string_view>
#include <vector>

// What the notice line says of a job, each text here and nowhere else: what
// happened, in plain words, and what the user can do about it.
namespace quillmark::frontend::notices {

// The input files could not be written, for `trouble`, so the engine was not started.
[[nodiscard]] QString inputNotWritten(FolderTrouble trouble);
// The engine program could not be started: it is not there, or it is but
// may not be run (`runnable` false: no execute permission).
[[nodiscard]] QString engineNotStarted(bool there, bool runnable);
// The engine's end made no whole result of its run (`verdict` is not
// Result): how it ended, with its exit status, and for a result not written,
// the folder's `trouble`.
[[nodiscard]] QString noResult(EngineVerdict verdict, int status, FolderTrouble trouble);
// A wipe failed: the transfer files `left` (kKeyFileName...) still hold the
// key, the message or the result, because another program holds those of
// them in `held` open or, with none held, for `trouble`.
[[nodiscard]] QString unwiped(
    const std::vector<std::string_view>& left, const std::vector<std::string_view>& held, FolderTrouble trouble);
// The engine ran past the delay and the grace after it, and was ended.
[[nodiscard]] QString engineTooSlow(int graceSeconds);
// A decode's numbers were not made with the key it was given.
[[nodiscard]] QString wrongKey();
// The key is long enough that some characters of the text would decode as others.
[[nodiscard]] QString keyTooLong();
// The result is in the box, but another program held the clipboard throughout.
[[nodiscard]] QString clipboardHeld();
// message.ect could not be read as `read` says, the folder showing `trouble`.
[[nodiscard]] QString resultUnread(FileRead read, FolderTrouble trouble);

} // namespace quillmark::frontend::notices
