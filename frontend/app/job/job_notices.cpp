/*
 * Turns the outcome values of a job (folder trouble, engine verdict, file read) into finished
 * English notices. The helpers at the top supply fragments: a cause in lower case without a full
 * stop, and advice that opens a sentence and is left unfinished. The public functions set these
 * into their own sentences and add the ending, so the wording on both sides has to fit. The only
 * shared state is constant strings, and a value with nothing to tell gives an empty string.
 * JobRunner sends the texts on, in a job's answer or through its signals.
 */
#include "job/job_notices.h"

#include "job/engine_job.h"
#include "quillmark/transfer_files.h"

#include <QStringList>

namespace quillmark::frontend::notices {

namespace {

QString engineName()
{
    // The length is passed along because a string view need not end in a zero byte.
    return QString::fromLatin1(kEngineFileName.data(), static_cast<qsizetype>(kEngineFileName.size()));
}

// What the user's system calls the thing a folder is kept on, in every
// notice: Windows' "drive" (C:, a USB stick), the "disk" elsewhere.
#ifdef Q_OS_WIN
const QString kDrive = QStringLiteral("drive");
#else
const QString kDrive = QStringLiteral("disk");
#endif

// Why the folder took no write.
QString causeOf(FolderTrouble trouble)
{
    switch (trouble) {
    case FolderTrouble::Full:
        return QStringLiteral("the %1 is full").arg(kDrive);
    case FolderTrouble::NotWritable:
        return QStringLiteral("the program folder cannot be written (the %1 is read-only, or the folder is not "
                              "yours)")
            .arg(kDrive);
    case FolderTrouble::Gone:
        return QStringLiteral("the program folder was removed while the window ran");
    // None leaves the switch for the empty string, so a caller that puts the cause into a sentence
    // tests for None first.
    case FolderTrouble::None:
        break;
    }
    return {};
}

// What to do about it, as the start of a sentence.
QString adviceFor(FolderTrouble trouble)
{
    switch (trouble) {
    case FolderTrouble::Full:
        return QStringLiteral("Free some space on the %1 that holds the program folder").arg(kDrive);
    case FolderTrouble::NotWritable:
        return QStringLiteral("Move the program to a folder of your own");
    case FolderTrouble::Gone:
        return QStringLiteral("Put the program in a folder again and start it from there");
    case FolderTrouble::None:
        break;
    }
    return {};
}

// The cause and the advice: "the disk is full. Free some space on the disk that ...".
QString becauseOf(FolderTrouble trouble)
{
    // With None both halves are empty and only ". " would be left.
    return causeOf(trouble) + QStringLiteral(". ") + adviceFor(trouble);
}

// No capital and no full stop: it is set in after a colon or after "so".
const QString kNothingTaken = QStringLiteral("nothing of this job was shown or copied");

} // namespace

QString inputNotWritten(FolderTrouble trouble)
{
    // The folder is looked at after the failed write and the wipe, so it may show nothing by then;
    // becauseOf() would make "The job could not start: . ." of that.
    if (trouble == FolderTrouble::None)
        return QStringLiteral("The job could not start: its files cannot be written in the program folder. "
                              "Move the program to a folder of your own.");
    return QStringLiteral("The job could not start: %1.").arg(becauseOf(trouble));
}

QString engineNotStarted(bool there, bool runnable)
{
    // Asked first, since a missing file is not executable either and would otherwise get the chmod
    // advice. The runner passes isFile(), so a folder at that path counts as not there.
    if (!there)
        return QStringLiteral("The engine could not be started: %1 belongs in the program folder, beside this program.")
            .arg(engineName());
    // One arg() fills both places marked %1.
    if (!runnable)
        return QStringLiteral("The engine could not be started: %1 in the program folder may not be run. "
                              "Give it the permission to run (chmod +x %1), or install the program again.")
            .arg(engineName());
    return QStringLiteral("The engine could not be started: %1 is in the program folder but would not run. "
                          "Install the program again.")
        .arg(engineName());
}

QString noResult(EngineVerdict verdict, int status, FolderTrouble trouble)
{
    switch (verdict) {
    case EngineVerdict::Result:
        break;
    case EngineVerdict::Crashed:
        return QStringLiteral("The engine stopped before it finished (it crashed): %1. Start the job again.")
            .arg(kNothingTaken);
    case EngineVerdict::OutOfMemory:
        return QStringLiteral("The engine ran out of memory: %1. Close other programs, or work on a shorter text, "
                              "and start the job again.")
            .arg(kNothingTaken);
    case EngineVerdict::Stopped:
        // Each arg() fills the lowest marker left, so the status has to come before the text.
        return QStringLiteral("The engine stopped before it finished (exit status %1): %2. Start the job again.")
            .arg(status)
            .arg(kNothingTaken);
    // The one verdict for which take() looks at the folder; the others come with None.
    case EngineVerdict::ResultNotWritten:
        if (trouble == FolderTrouble::None)
            return QStringLiteral("The engine stopped before it finished (it could not write its whole result): "
                                  "%1. Start the job again.")
                .arg(kNothingTaken);
        // The advice runs on into this sentence, as in "Free some space on the disk that holds the
        // program folder and start the job again", which is why adviceFor() ends without a full
        // stop.
        return QStringLiteral("The engine could not write its whole result, so %1: %2 and start the job again.")
            .arg(kNothingTaken, becauseOf(trouble));
    }
    return {};
}

QString unwiped(
    const std::vector<std::string_view>& left, const std::vector<std::string_view>& held, FolderTrouble trouble)
{
    // The files are looked at afresh after the failed wipe, so none may be left; the empty text
    // then tells the window that nothing remains.
    if (left.empty())
        return {};
    const auto names = [](const std::vector<std::string_view>& files) {
        QStringList listed;
        for (const std::string_view name : files)
            listed << QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        return listed;
    };
    QStringList what;
    // Any name but the key's and the data's is called the result, so a further transfer file would
    // need its own case here.
    for (const std::string_view name : left)
        what << (name == kKeyFileName   ? QStringLiteral("the key")
                : name == kDataFileName ? QStringLiteral("the message")
                                        : QStringLiteral("the result"));
    // Needs at least one word, as last() may not be called on an empty list. Two give "the key and
    // the message", three "the key, the message and the result".
    const auto joined = [](const QStringList& words) {
        return words.size() == 1
            ? words.first()
            : words.mid(0, words.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + words.last();
    };
    QString said = joined(what);
    said[0] = said[0].toUpper();
    // Follows the files left, not those held: two left and one held still reads "are", "they" and
    // "them".
    const bool one = left.size() == 1;
    // A file another program holds is the cause the user can act on; the
    // folder's trouble, where there is one, otherwise.
    const QString because = !held.empty() ? QStringLiteral(", as another program has %1 open").arg(joined(names(held)))
        : trouble == FolderTrouble::None  ? QString()
                                          : QStringLiteral(", as ") + causeOf(trouble);
    // With key.ect and data.ect left and key.ect held: "The key and the message are still in
    // key.ect and data.ect: they could not be wiped, as another program has key.ect open." The
    // cause brings its own comma, so an empty one leaves no gap.
    return QStringLiteral("%1 %2 still in %3: %4 could not be wiped%5. The window tries again at the next job, "
                          "mode switch and exit; or delete %6 yourself.")
        .arg(said, one ? QStringLiteral("is") : QStringLiteral("are"), joined(names(left)),
            one ? QStringLiteral("it") : QStringLiteral("they"), because,
            one ? QStringLiteral("it") : QStringLiteral("them"));
}

QString engineTooSlow(int graceSeconds)
{
    // The runner passes whole seconds, 30'000 ms / 1000 = 30.
    return QStringLiteral("The engine took longer than %1 seconds more than the delay and was stopped. "
                          "Start the job again, or set a longer delay.")
        .arg(graceSeconds);
}

QString keyTooLong()
{
    // A caution only: the job it speaks of is already running and goes on.
    return QStringLiteral("This key is too long for some characters of this text: decoded, they would come back "
                          "as other characters. Use a shorter key.");
}

QString wrongKey()
{
    // Goes out with the decoded text, not in place of it.
    return QStringLiteral("These numbers were not made with this key, so the text above is not the "
                          "message. Check the key and decode again.");
}

QString clipboardHeld()
{
    // Said after the first attempt and 12 more, 250 ms apart, so about 3 seconds on.
    return QStringLiteral("The result is in the lower box but not on the clipboard: another program "
                          "holds the clipboard. Copy the result from the box.");
}

QString resultUnread(FileRead read, FolderTrouble trouble)
{
    // Not "the engine left no message.ect": it did, where the folder is now.
    if (trouble == FolderTrouble::Gone && read != FileRead::Stopped)
        return QStringLiteral("The result could not be read: %1.").arg(becauseOf(trouble));
    switch (read) {
    case FileRead::Done:
    case FileRead::Stopped: // a dropped load, whose answer nobody takes
        break;
    case FileRead::Missing:
        return QStringLiteral("The result could not be read: the engine left no message.ect.");
    case FileRead::NotAPlainFile:
        return QStringLiteral("The result could not be read: message.ect is not a plain file. Start the job again.");
    case FileRead::TooLarge:
        // Shifting by 20 bits turns bytes into whole MiB, rounded down: 67108864 would read as 64.
        return QStringLiteral("The result could not be read: it is larger than %1 MiB.").arg(kLargestResult >> 20);
    case FileRead::Failed:
        return QStringLiteral("The result could not be read: reading message.ect failed. Start the job again.");
    }
    return {};
}

} // namespace quillmark::frontend::notices
