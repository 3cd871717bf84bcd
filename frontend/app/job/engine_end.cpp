#include "job/engine_end.h"

#include "quillmark/engine/command_line.h"
#include "quillmark/transfer_files.h"

#include <QProcess>

namespace quillmark::frontend {

EngineEnd engineEndOf(const QProcess* engine)
{
    if (engine == nullptr)
        return {};
    // Windows reports an exception as an exit code with the top bits set,
    // which reads as a negative int; Qt counts some of them as a crash.
    const int status = engine->exitCode();
    return {engine->exitStatus() == QProcess::CrashExit || status < 0, status};
}

bool holdsResultCode(const Collected& collected, ResultCode code)
{
    if (collected.kind != Collected::Kind::Plain)
        return false;
    const std::string_view text = resultCodeText(code);
    // The text as read: the code's CR LF is one line end. Its length is
    // looked at first, so that a result of megabytes is not copied to say no.
    const auto length = static_cast<qsizetype>(text.size()) + 1;
    return !text.empty() && collected.text.size() == length
        && collected.text.toString() == QString::fromLatin1(text.data(), length - 1) + u'\n';
}

EngineVerdict verdictOn(const EngineEnd& end, const Collected& collected)
{
    if (end.crashed)
        return EngineVerdict::Crashed;
    if (end.status == 0)
        return EngineVerdict::Result;
    if (end.status == kOutOfMemoryExitStatus)
        return EngineVerdict::OutOfMemory;
    const int first = static_cast<int>(kResultCodes.front().code);
    const int last = static_cast<int>(kResultCodes.back().code);
    if (end.status >= first && end.status <= last) {
        // #error5 with its status is the engine's report that its result
        // could not be written whole: there is no result to hand on.
        if (end.status == static_cast<int>(ResultCode::ResultNotWritable))
            return EngineVerdict::ResultNotWritten;
        return holdsResultCode(collected, static_cast<ResultCode>(end.status)) ? EngineVerdict::Result
                                                                               : EngineVerdict::ResultNotWritten;
    }
    return EngineVerdict::Stopped;
}

} // namespace quillmark::frontend
