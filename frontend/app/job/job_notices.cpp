#include "job/job_notices.h"

#include "job/engine_job.h"
#include "quillmark/transfer_files.h"

namespace quillmark::frontend::notices {

namespace {

QString engineName()
{
    return QString::fromLatin1(kEngineFileName.data(), static_cast<qsizetype>(kEngineFileName.size()));
}

} // namespace

QString inputNotWritten()
{
    return QStringLiteral("The job could not start: its files cannot be written in the program folder. "
                          "Move the program to a folder of your own.");
}

QString engineNotStarted()
{
    return QStringLiteral("The engine could not be started: %1 belongs in the program folder, beside this program.")
        .arg(engineName());
}

QString engineTooSlow(int graceSeconds)
{
    return QStringLiteral("The engine took longer than %1 seconds more than the delay and was stopped. "
                          "Start the job again, or set a longer delay.")
        .arg(graceSeconds);
}

QString wrongKey()
{
    return QStringLiteral("These numbers were not made with this key, so the text above is not the "
                          "message. Check the key and decode again.");
}

QString clipboardHeld()
{
    return QStringLiteral("The result is in the lower box but not on the clipboard: another program "
                          "holds the clipboard. Copy the result from the box.");
}

QString resultUnread(FileRead read)
{
    switch (read) {
    case FileRead::Done:
    case FileRead::Stopped: // a dropped load, whose answer nobody takes
        break;
    case FileRead::Missing:
        return QStringLiteral("The result could not be read: the engine left no message.ect.");
    case FileRead::NotAPlainFile:
        return QStringLiteral("The result could not be read: message.ect is not a plain file. Start the job again.");
    case FileRead::TooLarge:
        return QStringLiteral("The result could not be read: it is larger than %1 MiB.").arg(kLargestResult >> 20);
    case FileRead::Failed:
        return QStringLiteral("The result could not be read: reading message.ect failed. Start the job again.");
    }
    return {};
}

} // namespace quillmark::frontend::notices
