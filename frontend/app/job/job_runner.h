#pragma once

#include "job/engine_end.h"
#include "job/engine_job.h"
#include "quillmark/codepage/compact_text.h"
#include "quillmark/codepage/text_codec.h"
#include "quillmark/transfer_files.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>

class QProcess;
class QTimer;

namespace quillmark::frontend {

class Platform;
class ResultLoad;

// What one job came to, as the window receives it: a result for the lower
// box, or why there is none.
struct JobAnswer {
    enum class Kind {
        Plain, // `text` is the result
        RichText, // `document` is the result, a rich-text document for the box to read
        // No result: `notice` says what happened and what to do. The box,
        // Textclip and the clipboard keep what they hold.
        Failed,
        // The window dropped the job: nothing to show, nothing to say.
        Dropped,
    };
    EngineMode mode = EngineMode::Encode;
    Kind kind = Kind::Dropped;
    CompactText text;
    QByteArray document;
    // Failed: the reason. With a result: what the user should know of it
    // (numbers another key made), or nothing.
    QString notice;
    // The transfer files were wiped after the result was read: a result that
    // reached the box so is worth a second hand-on (EngineJob::endsAgain).
    bool wiped = false;
};

// Runs the window's engine jobs: the transfer files, the engine's process,
// the timers `te` and `td` (its children, found by those names), the result's
// load off the window's thread (ResultLoad), the wait for an engine slower
// than the delay, and the hand-on of a result to `Textclip` and the clipboard
// with its retries. It touches no widget but the hidden Textclip field it is
// given; the window shows the answer in its box and hands the box's text back
// to handOn().
//
// The verbs, each with one meaning here and in the window:
//   start   a job: its input written, the engine started, its timer armed;
//   finish  a job, on its timer's first tick: the engine awaited, the result
//           read, the files wiped, the answer given;
//   drop    a job the window no longer wants: nothing of it reaches the box,
//           Textclip or the clipboard afterwards, and its answer is Dropped;
//   end     the engine's process: asked to end, then waited for;
//   wipe    the transfer files: each made to hold CR LF;
//   stop    a timer, or a dropped reader between two pieces of its file.
// The window's own part of a finish is its box, the button and the focus.
//
// Every job started gets exactly one answer(), Dropped included; a start that
// fails answers at once (Failed). A job of one mode is dropped by the start
// of another job, by drop() and by dropThenWipe(). Only a whole result is
// answered as one: the engine exited with status 0, or with the status of
// #error1 to #error4 and that code as message.ect. A crash, the out-of-memory
// status, #error5's status (a result the engine could not write whole),
// another status, or a code's status without the code is Failed, whatever
// message.ect held (verdictOn()).
class JobRunner final : public QObject {
    Q_OBJECT

public:
    // An engine still running at the tick is waited for this long (ms): read
    // before it ends, its result would be missing, and it would write it into
    // the files after their wipe. Past it the engine is ended.
    static constexpr int kEngineGrace = 30'000;
    // A result for the clipboard while another program holds it is tried
    // again this often, this many times, before the answer says so.
    static constexpr int kClipboardTries = 12;
    static constexpr int kClipboardRetryInterval = 250; // ms
    // A job's wipe that fails with nothing wrong to see in the folder (a
    // backup, indexing or scanning program reading a file for a moment) is
    // tried again this often, this many times, before it is said.
    static constexpr int kWipeTries = 12;
    static constexpr int kWipeRetryInterval = 250; // ms

    // Jobs in `folder` with the engine at `enginePath`, text in `codec`'s
    // code page; `te` and `td` tick after `delay` ms. The platform must
    // outlive the runner.
    JobRunner(std::filesystem::path folder, QString enginePath, Platform& platform, TextCodec codec, int delay,
        QObject* parent);
    ~JobRunner() override;
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    // Starts a job of `mode` over `text` and `key`, dropping the one under
    // way. Until the reader of a result dropped has stopped (it wipes the
    // files as it stops), the start waits for it on the event loop. A job
    // started again before its tick waits the whole delay again.
    void start(EngineMode mode, const QString& text, const QString& key);
    // Finishes the job of `mode`, as its timer's first tick does: the engine
    // awaited (up to kEngineGrace), the result read and the files wiped off
    // the window's thread, the answer given on a later turn.
    void finish(EngineMode mode);
    // Drops the job under way, if any: its timer stops, a start waiting for
    // its turn is forgotten, its load is dropped, its engine ended, a result
    // not yet on the clipboard stays off it.
    void drop();
    // Drops the result being read, if any (its engine has ended): the job is
    // answered Dropped. A job still in its delay goes on.
    void dropResult();
    // drop(), then wipes the transfer files: nothing of a job touches them
    // after the wipe (a dropped reader still wipes as it stops, which only
    // repeats this). True when all three hold CR LF. A wipe that fails, here
    // or after a job's result was read, is said with unwiped(), and tried
    // again at the next start. The wipe after a job's result was read is
    // first tried again for a few seconds (kWipeTries) where the folder shows
    // no trouble of its own, and said only if it still fails.
    [[nodiscard]] bool dropThenWipe();

    // The hidden field whose kClipTextProperty takes each result handed on.
    void setClipField(QObject& field) { m_clipField = &field; }
    // Hands the result `text` on: Textclip gets it and, when `toClipboard`,
    // the clipboard, now if it is free, else on later turns for a few
    // seconds (clipboardRefused() if it stays held). True when all of it is
    // done now.
    bool handOn(EngineMode mode, const CompactText& text, bool toClipboard);
    // Nothing of the last result stays where results are handed on: Textclip
    // is emptied, and a result not yet on the clipboard stays off it.
    void withdrawHandOn();

    // The interval of `te` and `td`, in milliseconds.
    [[nodiscard]] int delay() const;
    void setDelay(int milliseconds);
    // The engine program, as the jobs start it.
    [[nodiscard]] const QString& enginePath() const { return m_enginePath; }

signals:
    // A job's input files are written (the folder takes them).
    void inputWritten(EngineMode mode);
    // A job's engine runs and its timer is armed.
    void started(EngineMode mode);
    // Something the user should know of a job that runs: its result will not
    // be what they expect (the key is too long for some of the characters).
    void cautioned(const QString& notice);
    // What a job came to: once per job started.
    void answered(const JobAnswer& answer);
    // The result handed on last is not on the clipboard: another program held it throughout.
    void clipboardRefused(const QString& notice);
    // A wipe failed: `notice` says what is left where, empty when nothing
    // of a job is left. Said at every wipe: an empty notice once one succeeds.
    void unwiped(const QString& notice);

private:
    void writeAndRun(EngineMode mode, const QString& text, const QString& key);
    void collect(EngineMode mode, EngineEnd end);
    void take(EngineMode mode, EngineEnd end, std::optional<Collected> collected);
    void answer(JobAnswer answer);
    void fail(EngineMode mode, const QString& notice);
    void endEngine();
    bool wipe();
    // Says a wipe's outcome (unwiped()), and remembers a failure for the next start.
    void sayWipe(bool wiped);
    // Says the outcome of a job's wipe: at once, or after the retries if it
    // failed for no cause the folder shows.
    void sayJobWipe(bool wiped);
    void stopClipboardRetry();
    QTimer* timer(EngineMode mode) const;
    EngineJob job(EngineMode mode) const;

    const std::filesystem::path m_folder;
    const QString m_enginePath;
    Platform& m_platform;
    const TextCodec m_codec;
    QTimer* m_te = nullptr;
    QTimer* m_td = nullptr;
    QTimer* m_clipboardRetry = nullptr;
    int m_clipboardTries = 0;
    QTimer* m_wipeRetry = nullptr;
    int m_wipeTries = 0;
    QPointer<QObject> m_clipField;
    // Reads a job's result off the window's thread; destroyed, it waits for
    // the readers still running, which stop at their next piece.
    const std::unique_ptr<ResultLoad> m_load;
    // A start waiting for a dropped reader's end.
    QMetaObject::Connection m_waitingStart;
    // The engine the last job started, from its start until the next job is
    // started or dropped.
    std::unique_ptr<QProcess> m_engine;
    // The mode of the job started and not yet answered.
    std::optional<EngineMode> m_running;
    // About how many bytes the job under way writes into the folder: its
    // input, then the engine its result.
    std::uintmax_t m_needed = 0;
    // The last wipe failed (and may not be said yet, while it is tried
    // again): the next start wipes first.
    bool m_unwiped = false;
};

} // namespace quillmark::frontend
