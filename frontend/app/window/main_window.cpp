#include "window/main_window.h"

#include "boxes/input_feed.h"
#include "boxes/result_feed.h"
#include "job/engine_job.h"
#include "job/job_runner.h"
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
#include <QDebug>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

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

// Said as the job starts: its result is sent on before anyone decodes it.
} // namespace

MainWindow::MainWindow(QString programFolder, Platform& platform, Dialogs& dialogs, Controls controls, QWidget* parent)
    : QMainWindow(parent), m_folder(std::move(programFolder)), m_platform(platform), m_dialogs(dialogs),
      m_codec(TextCodec::forSystem(platform.activeAnsiCodePage()))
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
    if (visible && m_resultBox == nullptr) {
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
    m_folderWritable = dropThenWipe();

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
            m_normalPosition = this->pos();
        });
    }

    // A value the file does not give leaves what the window has.
    if (const auto delay = posValue(pos, PosValue::Delay))
        setDelay(static_cast<int>(*delay));
    // The key field, made after this, is hidden as the check mark says.
    if (const auto hideKey = posFlag(pos, PosValue::HideKey))
        m_hideKey->setChecked(*hideKey);
    if (const auto autoClip = posFlag(pos, PosValue::AutoClip))
        m_autoSend->setChecked(*autoClip);
    if (const auto alwaysOnTop = posFlag(pos, PosValue::AlwaysOnTop)) {
        m_alwaysOnTop->setChecked(*alwaysOnTop);
        setAlwaysOnTop(*alwaysOnTop);
    }
    m_normalPosition = this->pos();
}

void MainWindow::shutDown()
{
    if (std::exchange(m_shutDown, true))
        return;
    m_focusTimer->stop();
    // The window goes, and its notice line with it: what the wipe left is
    // said where the one who started the program can still read it.
    if (!dropThenWipe() && !m_unwipedNotice.isEmpty())
        qWarning().noquote() << m_unwipedNotice;

    // A minimised window is saved where it will come back to; one that cannot
    // know where it is, where start-up put it.
    const QPoint position = isMinimized() || !m_platform.knowsWindowPositions() ? m_normalPosition : pos();
    PosRecord record{};
    posSlot(record, PosValue::Top) = pixelsToTwips(position.y());
    posSlot(record, PosValue::Left) = pixelsToTwips(position.x());
    posSlot(record, PosValue::Delay) = delay();
    posSlot(record, PosValue::HideKey) = m_hideKey->isChecked();
    posSlot(record, PosValue::AutoClip) = m_autoSend->isChecked();
    posSlot(record, PosValue::AlwaysOnTop) = m_alwaysOnTop->isChecked();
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
    if (!isMinimized() && m_platform.knowsWindowPositions())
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
    return m_jobs->delay();
}

void MainWindow::setDelay(int milliseconds)
{
    m_jobs->setDelay(milliseconds);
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
    static_cast<void>(dropThenWipe());
    setWindowTitle(caption(mode));
    const bool decode = mode == EngineMode::Decode;
    m_decodeButton->setVisible(decode);
    m_encodeButton->setVisible(!decode);
    clearAll();
    m_notice->announce(NoticeTopic::Mode, modeNotice(mode));
}

void MainWindow::clearAll()
{
    // Emptied together with their undo history, so that no undo brings the
    // key or a message back: QTextEdit::clear() (which the result feed's
    // clear() calls) and QLineEdit::setText() drop the history, where
    // QLineEdit::clear() is itself a step that can be undone.
    m_jobs->dropResult();
    m_feed->clear();
    // A long paste going in ends here, not during clear()'s change.
    m_inputFeed->dropPaste();
    m_inputBox->clear();
    m_keyField->setText(QString());
    // Nothing of the last result is kept where the window hands results on.
    m_jobs->withdrawHandOn();
    m_notice->withdraw(NoticeTopic::Job);
    m_notice->withdraw(NoticeTopic::Mode);
    focusBox(m_inputBox);
}

void MainWindow::runVisibleButton()
{
    if (!m_decodeButton->isHidden())
        start_engine_job(EngineMode::Decode);
    else if (!m_encodeButton->isHidden())
        start_engine_job(EngineMode::Encode);
}

bool MainWindow::isWindowKey(const QKeyEvent& event) const
{
    const QKeySequence pressed(QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key())));
    for (const QAction* action :
        {m_exit, m_errorHelp, m_about, m_encode, m_decode, m_alwaysOnTop, m_hideKey, m_autoSend, m_setDelay}) {
        if (action->isEnabled() && action->shortcut() == pressed)
            return true;
    }
    for (const QAction* menu : menuBar()->actions()) {
        if (QKeySequence::mnemonic(menu->text()) == pressed)
            return true;
    }
    for (const QPushButton* button : {m_clearButton, m_encodeButton, m_decodeButton}) {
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
        if (watched == m_resultBox || watched == m_inputBox) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Coming back to the window or from a menu is no move into the box.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                static_cast<QTextEdit*>(watched)->selectAll();
        }
        break;
    case QEvent::KeyPress:
        // The action runs first; the key still reaches the field.
        if (watched == m_keyField && isEnter(*static_cast<QKeyEvent*>(event)))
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
    m_keyField->setEchoMode(hide ? QLineEdit::Password : QLineEdit::Normal);
    // A change of echo mode sets the input method hints for that mode; the
    // key asks for the same discretion shown or hidden.
    m_keyField->setInputMethodHints(m_keyField->inputMethodHints() | kKeyInputHints);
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

void MainWindow::start_engine_job(EngineMode mode)
{
    // What the last job brings from now on is not this one's.
    dropResult();
    m_notice->withdraw(NoticeTopic::Job);
    m_notice->withdraw(NoticeTopic::Mode);
    // With what a long paste still has to put in the box.
    const QString text = m_inputFeed->text();
    sayWhereTheEngineStops(text);
    m_jobs->start(mode, text, m_keyField->text());
}

void MainWindow::finish_engine_job(EngineMode mode)
{
    m_jobs->finish(mode);
}

void MainWindow::takeAnswer(const JobAnswer& answer)
{
    const EngineMode mode = answer.mode;
    switch (answer.kind) {
    case JobAnswer::Kind::Dropped:
        // Nothing the box held before is handed on as its result.
        finishEmpty(mode);
        return;
    case JobAnswer::Kind::Failed:
        m_notice->say(NoticeTopic::Job, answer.notice);
        finishEmpty(mode);
        return;
    case JobAnswer::Kind::Plain:
        // The result's own characters, whole, even while the box still lays
        // them out: one text that the box, Textclip and the clipboard share.
        m_feed->showPlain(answer.text);
        handOn(mode, answer.text, answer.wiped, answer.notice);
        return;
    case JobAnswer::Kind::RichText:
        // The job ends when the whole document is in the box, with the box's text.
        m_feed->showRichText(
            answer.document, textCodec(), [this, mode, wiped = answer.wiped, notice = answer.notice](bool whole) {
                if (whole)
                    handOn(mode, m_feed->text(), wiped, notice);
                else
                    finishEmpty(mode);
            });
        return;
    }
}

void MainWindow::finishEmpty(EngineMode mode)
{
    if (m_resultBox != nullptr)
        jobButton(mode)->setEnabled(true);
}

void MainWindow::handOn(EngineMode mode, const CompactText& text, bool wiped, const QString& notice)
{
    if (EngineJob::endsAgain(finishJob(mode, text), wiped))
        static_cast<void>(finishJob(mode, text));
    if (!notice.isEmpty())
        m_notice->say(NoticeTopic::Job, notice);
}

bool MainWindow::finishJob(EngineMode mode, const CompactText& text)
{
    bool done = m_jobs->handOn(mode, text, m_autoSend->isChecked());
    // The button comes back whatever else failed: a job always ends.
    jobButton(mode)->setEnabled(true);
    if (m_resultBox->isVisible() && m_resultBox->isEnabled())
        focusBox(m_resultBox);
    else
        done = false;
    return done;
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

void MainWindow::dropJobs()
{
    dropResult();
    m_jobs->drop();
    if (m_resultBox != nullptr) {
        m_decodeButton->setEnabled(true);
        m_encodeButton->setEnabled(true);
    }
}

void MainWindow::dropResult()
{
    m_jobs->dropResult();
    if (m_feed)
        m_feed->stopRichText();
}

bool MainWindow::dropThenWipe()
{
    dropJobs();
    return m_jobs->dropThenWipe();
}

QPushButton* MainWindow::jobButton(EngineMode mode) const
{
    return mode == EngineMode::Encode ? m_encodeButton : m_decodeButton;
}

} // namespace quillmark::frontend
