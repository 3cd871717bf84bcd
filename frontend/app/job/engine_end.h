#pragma once

#include "job/engine_job.h"

class QProcess;

namespace quillmark::frontend {

// How the engine's process ended, as the window saw it.
struct EngineEnd {
    // Ended by a signal (POSIX) or an exception (Windows: an exit code of the
    // form 0xCxxxxxxx, such as 0xC0000005), not by exiting.
    bool crashed = false;
    int status = 0; // its exit status, when it exited
};

// How `engine` ended; it must have ended. No process (the program counted as
// started and ended at once) ended as a whole run does, with status 0.
[[nodiscard]] EngineEnd engineEndOf(const QProcess* engine);

// Whether `collected` is the line of result code `code` and nothing else.
[[nodiscard]] bool holdsResultCode(const Collected& collected, ResultCode code);

// What the engine's end makes of the result it left.
enum class EngineVerdict {
    // A whole result: status 0, or the status of #error1 to #error4 with that
    // code as the whole of message.ect (the engine's own report, a result like
    // any other).
    Result,
    Crashed,
    OutOfMemory, // the engine's status for a run that ran out of memory
    // The engine could not write its result whole: #error5's status (with
    // the code, or with an empty file where even the code did not fit), or
    // another code's status without that code in message.ect.
    ResultNotWritten,
    Stopped, // another status: the run ended early, how is not known
};

// The verdict on `collected`, what message.ect held after the engine ended as
// `end` says.
[[nodiscard]] EngineVerdict verdictOn(const EngineEnd& end, const Collected& collected);

} // namespace quillmark::frontend
