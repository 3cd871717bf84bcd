#include "window/main_window.h"

#include "boxes/code_page_input.h"
#include "boxes/input_feed.h"
#include "boxes/result_feed.h"
#include "job/engine_job.h"
#include "job/result_load.h"
#include "platform/clipboard.h"
#include "platform/platform.h"
#include "quillmark/codepage/compact_text.h"
#include "quillmark/codepage/text_codec.h"
#include "settings/delay.h"
#include "settings/placement.h"
#include "settings/settings_file.h"
#include "settings/units.h"
#include "window/about_box.h"
#include "window/dialogs.h"
#include "window/notice_line.h"
#include "window/style.h"
#include "window/window_parts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVariant>

#include <memory>
#include <utility>

namespace quillmark::frontend {

namespace {

// The keys that give the character code 13, Enter's: either Enter key, alone
// or with Shift. Ctrl+Enter gives 10, and Alt+Enter is a system key.
bool isEnter(const QKeyEvent& event)
{
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        && (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

} // namespace

MainWindow::MainWindow(QString programFolder, Platform& platform, Dialogs& dialogs, Controls controls, QWidget* parent)
    : QMainWindow(parent), m_folder(std::move(programFolder)), m_platform(platform), m_dialogs(dialogs),
      m_load(std::make_unique<ResultLoad>()), m_codec(TextCodec::forSystem(platform.activeAnsiCodePage()))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(caption(EngineMode::Encode));
    // An ordinary frame with a minimise button and a close box, no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    buildFrame();
    buildMenus();
    resize(sizeHint());
    // Where the window system opens a new window: centred on the primary screen.
    if (const QList<QRect> areas = platform.screenAreas(); !areas.isEmpty())
        move(centredPosition(areas.first(), frameOf(*this).size(), HalfPixel::AwayFromZero));
    m_normalPosition = pos();
    startUp();
    if (controls == Controls::AtOnce)
        buildControls();
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
    // The about box uses the platform, which may not outlive this window.
    delete m_aboutBox.data();
}

void MainWindow::setVisible(bool visible)
{
    QMainWindow::setVisible(visible);
    if (visible && m_text1 == nullptr) {
        // The window system frames and maps the window while the controls are
        // made; the exposure that paints them comes after, on the event loop.
        m_platform.sendWindowRequests();
        buildControls();
    }
}

void MainWindow::startUp()
{
    static_cast<void>(m_platform.trim_system_menu(*this, SystemMenuEntry::Size | SystemMenuEntry::Maximize));
    // A folder the transfer files cannot be written in is found now, not at the first job.
    m_folderWritable = stopThenWipe();

    const PosTexts pos = readPosFile(QDir(m_folder).filePath(QLatin1String(kSettingsFileName)));
    const QString& top = posText(pos, PosValue::Top);
    const QString& left = posText(pos, PosValue::Left);
    const SavedEdges saved{posNumber(left), posNumber(top), !left.isEmpty(), !top.isEmpty()};
    const QRect frame = frameOf(*this);
    const StartPosition start = startPosition(saved, m_platform.screenAreas(), frame);
    move(start.position);
    if (start.dependsOnFrame) {
        whenFramed(*this, [this, saved, frame] {
            move(startPosition(saved, m_platform.screenAreas(), frame, frameOf(*this)).position);
        });
    }

    // A value the file does not give leaves what the window has.
    if (const auto delay = posValue(pos, PosValue::Delay))
        setDelay(static_cast<int>(*delay));
    // The key field, made after this, is hidden as the check mark says.
    if (const auto hideKey = posFlag(pos, PosValue::HideKey))
        m_passcar->setChecked(*hideKey);
    if (const auto autoClip = posFlag(pos, PosValue::AutoClip))
        m_autoclip->setChecked(*autoClip);
    if (const auto alwaysOnTop = posFlag(pos, PosValue::AlwaysOnTop)) {
        m_atop->setChecked(*alwaysOnTop);
        setAlwaysOnTop(*alwaysOnTop);
    }
    m_normalPosition = this->pos();
}

void MainWindow::shutDown()
{
    if (std::exchange(m_shutDown, true))
        return;
    endJobs();
    m_timer1->stop();
    static_cast<void>(stopThenWipe());

    // A minimised window is saved where it will come back to.
    const QPoint position = isMinimized() ? m_normalPosition : pos();
    PosRecord record{};
    posSlot(record, PosValue::Top) = pixelsToTwips(position.y());
    posSlot(record, PosValue::Left) = pixelsToTwips(position.x());
    posSlot(record, PosValue::Delay) = delay();
    posSlot(record, PosValue::HideKey) = m_passcar->isChecked();
    posSlot(record, PosValue::AutoClip) = m_autoclip->isChecked();
    posSlot(record, PosValue::AlwaysOnTop) = m_atop->isChecked();
    static_cast<void>(writePosFile(QDir(m_folder).filePath(QLatin1String(kSettingsFileName)), record));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    shutDown();
    event->accept();
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (!isMinimized())
        m_normalPosition = pos();
}

QString MainWindow::enginePath() const
{
    const QString name = QString::fromLatin1(kEngineFileName.data(), static_cast<qsizetype>(kEngineFileName.size()));
    return QDir::toNativeSeparators(QDir(m_folder).absoluteFilePath(name));
}

std::filesystem::path MainWindow::folderPath() const
{
    return QDir(m_folder).filesystemAbsolutePath();
}

int MainWindow::delay() const
{
    return m_te->interval();
}

void MainWindow::setDelay(int milliseconds)
{
    m_te->setInterval(milliseconds);
    m_td->setInterval(milliseconds);
}

void MainWindow::focusBox(QTextEdit* box)
{
    // Focus into a box selects its text; the box's focus-in does that when the
    // window is active, and this covers the window that is not.
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

void MainWindow::switchMode(EngineMode mode)
{
    // A job belongs to its mode; what it would bring after the switch is dropped.
    endJobs();
    static_cast<void>(stopThenWipe());
    setWindowTitle(caption(mode));
    const bool decode = mode == EngineMode::Decode;
    m_command1->setVisible(decode);
    m_command2->setVisible(!decode);
    clearAll();
}

void MainWindow::clearAll()
{
    // Emptied together with their undo history, so that no undo brings the
    // key or a message back: QTextEdit::clear() (which the result feed's
    // clear() calls) and QLineEdit::setText() drop the history, where
    // QLineEdit::clear() is itself a step that can be undone.
    m_load->drop();
    m_feed->clear();
    // A long paste going in ends here, not during clear()'s change.
    InputFeed::of(*m_text3).drop();
    m_text3->clear();
    m_tkey->setText(QString());
    // Nothing of the last result is kept where the window hands results on.
    m_textclip->setProperty(kClipTextProperty, QVariant());
    stopClipboardRetry();
    m_notice->withdraw(NoticeTopic::Job);
    focusBox(m_text3);
}

void MainWindow::runVisibleButton()
{
    if (!m_command1->isHidden())
        start_engine_job(EngineMode::Decode);
    else if (!m_command2->isHidden())
        start_engine_job(EngineMode::Encode);
}

bool MainWindow::isWindowKey(const QKeyEvent& event) const
{
    const QKeySequence pressed(QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key())));
    for (const QAction* action :
        {m_exit, m_errorhelp, m_about, m_encode, m_decode, m_atop, m_passcar, m_autoclip, m_interval}) {
        if (action->isEnabled() && action->shortcut() == pressed)
            return true;
    }
    for (const QAction* menu : menuBar()->actions()) {
        if (QKeySequence::mnemonic(menu->text()) == pressed)
            return true;
    }
    for (const QPushButton* button : {m_command3, m_command2, m_command1}) {
        if (!button->isHidden() && button->isEnabled() && button->shortcut() == pressed)
            return true;
    }
    return false;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // A focused box claims some Ctrl and Alt keys for itself (select all,
        // delete to the end of the line or word); leaving the override
        // unaccepted lets the window's shortcut run instead.
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && widget->window() == this && isWindowKey(*static_cast<QKeyEvent*>(event))) {
            event->ignore();
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        if (watched == m_text1 || watched == m_text3) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Coming back to the window or from a menu is no move into the box.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                static_cast<QTextEdit*>(watched)->selectAll();
        }
        break;
    case QEvent::KeyPress:
        // The action runs first; the key still reaches the field.
        if (watched == m_tkey && isEnter(*static_cast<QKeyEvent*>(event)))
            runVisibleButton();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::setAlwaysOnTop(bool onTop)
{
    m_platform.setKeepOnTop(*this, onTop);
}

void MainWindow::setHideKey(bool hide)
{
    m_tkey->setEchoMode(hide ? QLineEdit::Password : QLineEdit::Normal);
    // A change of echo mode sets the input method hints for that mode; the
    // key asks for the same discretion shown or hidden.
    m_tkey->setInputMethodHints(m_tkey->inputMethodHints() | kKeyInputHints);
}

void MainWindow::showDelayDialog()
{
    const QLocale locale;
    for (;;) {
        const QString seconds = delaySecondsText(delay(), locale);
        const QString answer = m_dialogs.inputBox(this, QStringLiteral("Enter the new Interval in seconds"),
            QStringLiteral("Interval is now of: ") + seconds + QStringLiteral(" seconds"), seconds);
        if (const auto accepted = delayFromAnswer(answer, locale)) {
            setDelay(*accepted);
            return;
        }
        if (answer.isEmpty())
            return;
    }
}

void MainWindow::showErrorHelp()
{
    m_dialogs.messageBox(this, QString::fromUtf16(kApplicationTitle), QString::fromStdString(errorHelpText()));
}

void MainWindow::showAbout()
{
    if (m_aboutBox) {
        // Brought forward; its time runs on.
        m_aboutBox->raise();
        return;
    }
    m_aboutBox = new AboutBox(m_platform);
    m_aboutBox->show();
}

EngineJob MainWindow::job(EngineMode mode) const
{
    return {mode, folderPath(), textCodec()};
}

void MainWindow::start_engine_job(EngineMode mode)
{
    // A load still under way would hand the last job's result on, and an
    // engine of the job's last start would write over this one's result.
    disconnect(m_waitingStart);
    dropLoad();
    endEngine();
    m_notice->withdraw(NoticeTopic::Job);
    stopClipboardRetry();
    // With what a long paste still has to put in the box.
    const QString text = InputFeed::of(*m_text3).text();
    sayWhereTheEngineStops(text);
    const QString key = m_tkey->text();
    if (m_load->readerRunning()) {
        // The reader of a result dropped wipes the files as it stops, between
        // two pieces of its file; this job's files are written after that.
        m_waitingStart = connect(
            m_load.get(), &ResultLoad::readersEnded, this, [this, mode, text, key] { runEngine(mode, text, key); },
            Qt::SingleShotConnection);
        return;
    }
    runEngine(mode, text, key);
}

void MainWindow::runEngine(EngineMode mode, const QString& text, const QString& key)
{
    if (!job(mode).writeInput(text, key)) {
        // Nothing for the engine to work on; what was written goes at once.
        static_cast<void>(stopThenWipe());
        m_notice->say(NoticeTopic::Job, inputNotWrittenNotice(folderPath()));
        return;
    }
    m_notice->withdraw(NoticeTopic::Folder);
    m_engine = m_platform.startProgram(enginePath(), QDir(m_folder).absolutePath());
    if (m_engine == nullptr) {
        static_cast<void>(stopThenWipe());
        m_notice->say(NoticeTopic::Job,
            QStringLiteral("The engine could not be started: %1 belongs in the program folder, beside this program.")
                .arg(QString::fromLatin1(kEngineFileName.data(), static_cast<qsizetype>(kEngineFileName.size()))));
        return;
    }
    if (mode == EngineMode::Decode)
        m_feed->clear();
    jobButton(mode)->setEnabled(false);
    // A job started again before its tick waits the whole delay again, so that
    // what is shown is the last run's result.
    jobTimer(mode)->start();
}

void MainWindow::finish_engine_job(EngineMode mode)
{
    // The first tick finishes the job; the timer has done its part.
    jobTimer(mode)->stop();
    if (m_engine == nullptr || m_engine->state() == QProcess::NotRunning) {
        collectResult(mode);
        return;
    }
    QProcess* engine = m_engine.get();
    connect(engine, &QProcess::finished, this, [this, mode] { collectResult(mode); });
    connect(engine, &QProcess::errorOccurred, this, [this, mode](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            collectResult(mode);
    });
    QTimer::singleShot(kEngineGrace, this, [this, mode, engine = QPointer<QProcess>(engine)] {
        // Ended, by itself or with its job, since.
        if (engine.isNull() || engine->state() == QProcess::NotRunning)
            return;
        // Past all reason: the engine is ended, and what it left is no result.
        static_cast<void>(stopThenWipe());
        jobButton(mode)->setEnabled(true);
        m_notice->say(NoticeTopic::Job,
            QStringLiteral("The engine took longer than %1 seconds more than the delay and was stopped. "
                           "Start the job again, or set a longer delay.")
                .arg(kEngineGrace / 1000));
    });
}

void MainWindow::collectResult(EngineMode mode)
{
    // The file is read and decoded, and the files wiped, off the window's
    // thread; the window goes on answering meanwhile, and the result comes
    // back once, on a later turn.
    m_load->start([job = job(mode)](const std::atomic<bool>& stop) { return job.collect(stop); },
        [this, mode](std::optional<Collected> collected) { takeResult(mode, std::move(collected)); });
}

void MainWindow::takeResult(EngineMode mode, std::optional<Collected> collected)
{
    // Dropped (a new job, Clear All, a mode switch, the window closed, the box
    // changed), or no result to show: the job ends with nothing to hand on,
    // and nothing the box held before is handed on as its result.
    if (!collected) {
        endEmpty(mode);
        return;
    }
    const bool wiped = collected->wiped;
    const bool wrongKey = collected->wrongKey;
    switch (collected->kind) {
    case Collected::Kind::Unread:
        m_notice->say(NoticeTopic::Job, unreadResultNotice(collected->read, folderPath()));
        endEmpty(mode);
        return;
    case Collected::Kind::Plain: {
        // The result's own characters, whole, even while the box still lays
        // them out: one text that the box, Textclip and the clipboard share.
        const CompactText text = collected->text;
        m_feed->showPlain(std::move(collected->text));
        handOn(mode, text, wiped, wrongKey);
        return;
    }
    case Collected::Kind::RichText:
        // The job ends when the whole document is in the box, with the box's text.
        m_feed->showRichText(std::move(collected->document), textCodec(), [this, mode, wiped, wrongKey](bool whole) {
            if (whole)
                handOn(mode, m_feed->text(), wiped, wrongKey);
            else
                endEmpty(mode);
        });
        return;
    }
}

void MainWindow::endEmpty(EngineMode mode)
{
    jobButton(mode)->setEnabled(true);
    jobTimer(mode)->stop();
}

void MainWindow::handOn(EngineMode mode, const CompactText& text, bool wiped, bool wrongKey)
{
    if (EngineJob::endsAgain(endJob(mode, text), wiped))
        static_cast<void>(endJob(mode, text));
    // The result stays as the engine gave it; the user learns why it reads as it does.
    if (wrongKey)
        m_notice->say(NoticeTopic::Job,
            QStringLiteral("These numbers were not made with this key, so the text above is not the "
                           "message. Check the key and decode again."));
}

void MainWindow::sayWhereTheEngineStops(const QString& text)
{
    // The engine reads its files as text streams, which end at this
    // character; nothing after it is encoded or decoded.
    const qsizetype stop = text.indexOf(QChar(0x1A));
    if (stop < 0)
        return;
    const qsizetype line = QStringView(text).left(stop).count(u'\n') + 1;
    m_notice->say(NoticeTopic::Input,
        QStringLiteral("The text holds an end-of-file mark (U+001A) on line %1: the engine reads no further.")
            .arg(line));
}

QString MainWindow::folderNotWritableNotice()
{
    return QStringLiteral("The program folder cannot be written, so no job can run: "
                          "move the program to a folder of your own.");
}

bool MainWindow::handOnToClipboard(const CompactText& text, bool secret)
{
    stopClipboardRetry();
    // Asked while another program holds it, Qt's clipboard would wait, the
    // window with it; it is asked only once it is free.
    if (!m_platform.clipboardIsBusy() && putOnClipboard(text, secret))
        return true;
    // Tried again on later turns for a few seconds, and said if it stays taken.
    m_clipboardTries = 0;
    m_clipboardRetry->callOnTimeout(this, [this, text, secret] {
        if (!m_platform.clipboardIsBusy() && putOnClipboard(text, secret)) {
            m_clipboardRetry->stop();
            m_clipboardRetry->disconnect(this);
        } else if (++m_clipboardTries >= kClipboardTries) {
            m_clipboardRetry->stop();
            m_clipboardRetry->disconnect(this);
            m_notice->say(NoticeTopic::Job,
                QStringLiteral("The result is in the lower box but not on the clipboard: another program "
                               "holds the clipboard. Copy the result from the box."));
        }
    });
    m_clipboardRetry->start();
    return false;
}

void MainWindow::endJobs()
{
    m_te->stop();
    m_td->stop();
    stopClipboardRetry();
    disconnect(m_waitingStart);
    dropLoad();
    if (m_text1 != nullptr) {
        m_command1->setEnabled(true);
        m_command2->setEnabled(true);
    }
    endEngine();
}

void MainWindow::dropLoad()
{
    m_load->drop();
    if (m_feed)
        m_feed->stopRichText();
}

bool MainWindow::stopThenWipe()
{
    dropLoad();
    endEngine();
    return wipeTransferFiles(folderPath());
}

void MainWindow::stopClipboardRetry()
{
    m_clipboardRetry->stop();
    m_clipboardRetry->disconnect(this);
}

void MainWindow::endEngine()
{
    if (m_engine == nullptr)
        return;
    // Nothing of it is awaited any more; destroyed, it is ended and waited for.
    m_engine->disconnect(this);
    m_engine.reset();
}

bool MainWindow::endJob(EngineMode mode, const CompactText& text)
{
    m_textclip->setProperty(kClipTextProperty, QVariant::fromValue(text));
    bool done = true;
    if (m_autoclip->isChecked())
        done = handOnToClipboard(text, mode == EngineMode::Decode);
    // The button and the timer are set back whatever else failed: a job always ends.
    jobButton(mode)->setEnabled(true);
    if (m_text1->isVisible() && m_text1->isEnabled())
        focusBox(m_text1);
    else
        done = false;
    jobTimer(mode)->stop();
    return done;
}

QPushButton* MainWindow::jobButton(EngineMode mode) const
{
    return mode == EngineMode::Encode ? m_command2 : m_command1;
}

QTimer* MainWindow::jobTimer(EngineMode mode) const
{
    return mode == EngineMode::Encode ? m_te : m_td;
}

} // namespace quillmark::frontend
