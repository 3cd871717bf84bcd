#include "job/job_runner.h"

#include "job/folder_state.h"
#include "job/job_notices.h"
#include "job/result_load.h"
#include "platform/clipboard.h"
#include "platform/file_holder.h"
#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QVariant>

#include <utility>

namespace quillmark::frontend {

namespace {

QTimer* makeJobTimer(QObject* parent, const char* name, int interval)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    timer->setSingleShot(true);
    return timer;
}

} // namespace

JobRunner::JobRunner(
    std::filesystem::path folder, QString enginePath, Platform& platform, TextCodec codec, int delay, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_enginePath(std::move(enginePath)), m_platform(platform),
      m_codec(codec), m_load(std::make_unique<ResultLoad>())
{
    m_te = makeJobTimer(this, "te", delay);
    m_td = makeJobTimer(this, "td", delay);
    m_clipboardRetry = new QTimer(this);
    m_clipboardRetry->setInterval(kClipboardRetryInterval);
    m_wipeRetry = new QTimer(this);
    m_wipeRetry->setInterval(kWipeRetryInterval);
    connect(m_wipeRetry, &QTimer::timeout, this, [this] {
        const bool wiped = wipe();
        if (wiped || ++m_wipeTries >= kWipeTries) {
            m_wipeRetry->stop();
            sayWipe(wiped);
        }
    });
    connect(m_te, &QTimer::timeout, this, [this] { finish(EngineMode::Encode); });
    connect(m_td, &QTimer::timeout, this, [this] { finish(EngineMode::Decode); });
}

JobRunner::~JobRunner()
{
    // Answers go to nobody now: the window that took them is going.
    disconnect(m_waitingStart);
    m_running.reset();
    m_load->drop();
    endEngine();
}

int JobRunner::delay() const
{
    return m_te->interval();
}

void JobRunner::setDelay(int milliseconds)
{
    m_te->setInterval(milliseconds);
    m_td->setInterval(milliseconds);
}

QTimer* JobRunner::timer(EngineMode mode) const
{
    return mode == EngineMode::Encode ? m_te : m_td;
}

EngineJob JobRunner::job(EngineMode mode) const
{
    return {mode, m_folder, m_codec};
}

void JobRunner::start(EngineMode mode, const QString& text, const QString& key)
{
    // A load still under way would hand the last job's result on, and an
    // engine of the job's last start would write over this one's result.
    drop();
    // What a job left in the files goes before the next one writes there.
    if (m_unwiped && !m_load->readerRunning())
        sayWipe(wipe());
    if (m_load->readerRunning()) {
        // The reader of a result dropped wipes the files as it stops, between
        // two pieces of its file; this job's files are written after that.
        m_running = mode;
        m_waitingStart = connect(
            m_load.get(), &ResultLoad::readersEnded, this, [this, mode, text, key] { writeAndRun(mode, text, key); },
            Qt::SingleShotConnection);
        return;
    }
    writeAndRun(mode, text, key);
}

void JobRunner::writeAndRun(EngineMode mode, const QString& text, const QString& key)
{
    m_running = mode;
    // A number of an encode's result takes up to 14 bytes ("-1.23457e+006 "),
    // a decode's character at most the number it came from.
    const auto input = static_cast<std::uintmax_t>(text.size()) + 16;
    m_needed = mode == EngineMode::Encode ? 14 * input : input;
    if (!job(mode).writeInput(text, key)) {
        // Nothing for the engine to work on; what was written goes at once.
        sayWipe(wipe());
        fail(mode, notices::inputNotWritten(folderTrouble(m_folder, input)));
        return;
    }
    emit inputWritten(mode);
    m_engine = m_platform.startProgram(m_enginePath, QDir(m_folder).absolutePath());
    if (m_engine == nullptr) {
        sayWipe(wipe());
        const QFileInfo engine(m_enginePath);
        fail(mode, notices::engineNotStarted(engine.isFile(), engine.isExecutable()));
        return;
    }
    emit started(mode);
    if (job(mode).keyTooLongFor(text, key))
        emit cautioned(notices::keyTooLong());
    timer(mode)->start();
}

void JobRunner::finish(EngineMode mode)
{
    // The first tick finishes the job; the timer has done its part.
    timer(mode)->stop();
    m_running = mode;
    if (m_engine == nullptr || m_engine->state() == QProcess::NotRunning) {
        collect(mode, engineEndOf(m_engine.get()));
        return;
    }
    QProcess* engine = m_engine.get();
    connect(engine, &QProcess::finished, this, [this, mode, engine] { collect(mode, engineEndOf(engine)); });
    connect(engine, &QProcess::errorOccurred, this, [this, mode](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            collect(mode, {});
    });
    QTimer::singleShot(kEngineGrace, this, [this, mode, engine = QPointer<QProcess>(engine)] {
        // Ended, by itself or with its job, since.
        if (engine.isNull() || engine->state() == QProcess::NotRunning)
            return;
        // Past all reason: the engine is ended, and what it left is no result.
        endEngine();
        sayWipe(wipe());
        fail(mode, notices::engineTooSlow(kEngineGrace / 1000));
    });
}

void JobRunner::collect(EngineMode mode, EngineEnd end)
{
    // The file is read and decoded, and the files wiped, off the window's
    // thread; the window goes on answering meanwhile, and the result comes
    // back once, on a later turn.
    m_load->start([job = job(mode)](const std::atomic<bool>& stop) { return job.collect(stop); },
        [this, mode, end](std::optional<Collected> collected) { take(mode, end, std::move(collected)); });
}

void JobRunner::take(EngineMode mode, EngineEnd end, std::optional<Collected> collected)
{
    JobAnswer answer;
    answer.mode = mode;
    // Dropped (a new job, Clear All, a mode switch, the window closed, the box
    // changed): the job ends with nothing to hand on.
    if (!collected) {
        answer.kind = JobAnswer::Kind::Dropped;
        this->answer(std::move(answer));
        return;
    }
    answer.wiped = collected->wiped;
    sayJobWipe(collected->wiped);
    // An engine that did not end its run leaves no result, whatever
    // message.ect holds: a part of one, or the last job's line end.
    if (const EngineVerdict verdict = verdictOn(end, *collected); verdict != EngineVerdict::Result) {
        answer.kind = JobAnswer::Kind::Failed;
        answer.notice = notices::noResult(verdict, end.status,
            verdict == EngineVerdict::ResultNotWritten ? folderTrouble(m_folder, m_needed) : FolderTrouble::None);
        this->answer(std::move(answer));
        return;
    }
    switch (collected->kind) {
    case Collected::Kind::Unread:
        answer.kind = JobAnswer::Kind::Failed;
        answer.notice = notices::resultUnread(collected->read, folderTrouble(m_folder, 0));
        break;
    case Collected::Kind::Plain:
        answer.kind = JobAnswer::Kind::Plain;
        answer.text = std::move(collected->text);
        break;
    case Collected::Kind::RichText:
        answer.kind = JobAnswer::Kind::RichText;
        answer.document = std::move(collected->document);
        break;
    }
    // The result stays as the engine gave it; the user learns why it reads as it does.
    if (answer.kind != JobAnswer::Kind::Failed && collected->wrongKey)
        answer.notice = notices::wrongKey();
    this->answer(std::move(answer));
}

void JobRunner::answer(JobAnswer answer)
{
    // One answer per job: a job answered already (dropped while its answer
    // was on its way) gets no second one.
    if (!m_running || *m_running != answer.mode)
        return;
    m_running.reset();
    timer(answer.mode)->stop();
    emit answered(answer);
}

void JobRunner::fail(EngineMode mode, const QString& notice)
{
    JobAnswer failed;
    failed.mode = mode;
    failed.kind = JobAnswer::Kind::Failed;
    failed.notice = notice;
    answer(std::move(failed));
}

void JobRunner::drop()
{
    m_te->stop();
    m_td->stop();
    stopClipboardRetry();
    // A wipe being tried again is left to the wipe that follows a drop (at
    // the next start, a mode switch, the exit): it remembers the failure.
    m_wipeRetry->stop();
    disconnect(m_waitingStart);
    // A load under way answers Dropped itself.
    m_load->drop();
    endEngine();
    if (m_running) {
        JobAnswer dropped;
        dropped.mode = *m_running;
        answer(std::move(dropped));
    }
}

void JobRunner::dropResult()
{
    m_load->drop();
}

bool JobRunner::dropThenWipe()
{
    drop();
    const bool wiped = wipe();
    sayWipe(wiped);
    return wiped;
}

void JobRunner::sayJobWipe(bool wiped)
{
    if (wiped || folderTrouble(m_folder, 0) != FolderTrouble::None) {
        sayWipe(wiped);
        return;
    }
    // Tried again on later turns, the window answering meanwhile; until it
    // works or is said, the next start wipes first.
    m_unwiped = true;
    m_wipeTries = 0;
    m_wipeRetry->start();
}

void JobRunner::sayWipe(bool wiped)
{
    // Said when it fails, and again when it no longer does.
    if (!wiped || m_unwiped) {
        QString notice;
        if (!wiped) {
            const std::vector<std::string_view> left = unwipedFiles(m_folder);
            std::vector<std::string_view> held;
            for (const std::string_view name : left) {
                if (heldByAnotherProgram(m_folder / name))
                    held.push_back(name);
            }
            notice = notices::unwiped(left, held, folderTrouble(m_folder, 0));
        }
        emit unwiped(notice);
    }
    m_unwiped = !wiped;
}

bool JobRunner::wipe()
{
    return wipeTransferFiles(m_folder);
}

void JobRunner::endEngine()
{
    if (m_engine == nullptr)
        return;
    // Nothing of it is awaited any more; destroyed, it is ended and waited for.
    m_engine->disconnect(this);
    m_engine.reset();
}

bool JobRunner::handOn(EngineMode mode, const CompactText& text, bool toClipboard)
{
    if (m_clipField)
        m_clipField->setProperty(kClipTextProperty, QVariant::fromValue(text));
    if (!toClipboard)
        return true;
    stopClipboardRetry();
    const bool secret = mode == EngineMode::Decode;
    // Asked while another program holds it, Qt's clipboard would wait, the
    // window with it; it is asked only once it is free.
    if (!m_platform.clipboardIsBusy() && putOnClipboard(text, secret))
        return true;
    // Tried again on later turns for a few seconds, and said if it stays taken.
    m_clipboardTries = 0;
    m_clipboardRetry->callOnTimeout(this, [this, text, secret] {
        if (!m_platform.clipboardIsBusy() && putOnClipboard(text, secret)) {
            stopClipboardRetry();
        } else if (++m_clipboardTries >= kClipboardTries) {
            stopClipboardRetry();
            emit clipboardRefused(notices::clipboardHeld());
        }
    });
    m_clipboardRetry->start();
    return false;
}

void JobRunner::withdrawHandOn()
{
    if (m_clipField)
        m_clipField->setProperty(kClipTextProperty, QVariant());
    stopClipboardRetry();
}

void JobRunner::stopClipboardRetry()
{
    m_clipboardRetry->stop();
    m_clipboardRetry->disconnect(this);
}

} // namespace quillmark::frontend
