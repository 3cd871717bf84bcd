#include "quillmark/frontend/main_window.h"

#include "code_page_input.h"
#include "engine_job.h"
#include "notice_line.h"
#include "quillmark/codepage/text_codec.h"
#include "quillmark/frontend/about_box.h"
#include "quillmark/frontend/clipboard.h"
#include "quillmark/frontend/delay.h"
#include "quillmark/frontend/dialogs.h"
#include "quillmark/frontend/placement.h"
#include "quillmark/frontend/platform.h"
#include "quillmark/frontend/settings_file.h"
#include "quillmark/frontend/units.h"
#include "result_feed.h"
#include "style.h"
#include "window_parts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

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
    if (visible && m_text1 == nullptr) {
        // The window system frames and maps the window while the controls are
        // made; the exposure that paints them comes after, on the event loop.
        m_platform.sendWindowRequests();
        buildControls();
    }
}

void MainWindow::buildFrame()
{
    auto* client = new Background(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(twipsRect(0, 0, 7350, 4710).size());
    setCentralWidget(client);

    m_te = makeTimer(this, "te", kDefaultDelay);
    m_td = makeTimer(this, "td", kDefaultDelay);
    m_timer1 = makeTimer(this, "Timer1", 10);
    m_clipboardRetry = new QTimer(this);
    m_clipboardRetry->setInterval(kClipboardRetryInterval);
    connect(m_te, &QTimer::timeout, this, [this] { finish_engine_job(EngineMode::Encode); });
    connect(m_td, &QTimer::timeout, this, [this] { finish_engine_job(EngineMode::Decode); });
    connect(m_timer1, &QTimer::timeout, this, [this] {
        focusBox(m_text3);
        m_timer1->stop();
    });
}

void MainWindow::buildControls()
{
    QWidget* client = centralWidget();
    m_text3 = makeBox(client, "Text3", twipsRect(252, 248, 6855, 1695));
    // Made first, as the fields below tell it what became of their text.
    m_notice = new NoticeLine(client);
    m_notice->setObjectName(QStringLiteral("Notice"));
    keepToCodePage(*m_text3, textCodec(), [this](const QString& notice) { m_notice->say(NoticeTopic::Input, notice); });
    m_command3 = makeButton(client, "Command3", QStringLiteral("&Clear All"), twipsRect(732, 2100, 1815, 495));

    m_tkey = new QLineEdit(client);
    m_tkey->setObjectName(QStringLiteral("tkey"));
    makeKeyField(*m_tkey, textCodec(), [this](const QString& notice) { m_notice->say(NoticeTopic::Key, notice); });
    m_tkey->setGeometry(twipsRect(2644, 2205, 2055, 285));
    m_tkey->setFont(smallFont());
    QPalette keyPalette = m_tkey->palette();
    keyPalette.setColor(QPalette::Base, QColor(255, 255, 192));
    keyPalette.setColor(QPalette::Text, Qt::black);
    m_tkey->setPalette(keyPalette);
    m_tkey->setInputMethodHints(kKeyInputHints);
    auto* keyStyle = new BlankPasswordStyle;
    // Owned by the window, so it outlives the field that uses it.
    keyStyle->setParent(this);
    m_tkey->setStyle(keyStyle);

    m_label3 = makeLabel(client, "Label3", QStringLiteral("Key"), smallFont(), QColor(255, 255, 192),
        twipsRect(3570, 2490, 225, 165).topLeft());
    m_command2 = makeButton(client, "Command2", QStringLiteral("&Encode"), twipsRect(4812, 2100, 1815, 495));
    m_command1 = makeButton(client, "Command1", QStringLiteral("&Decode"), twipsRect(4812, 2100, 1815, 495));
    m_command1->hide();
    m_text1 = makeBox(client, "Text1", twipsRect(244, 2768, 6855, 1695));
    connect(&ResultFeed::of(*m_text1), &ResultFeed::shownInPart, this,
        [this](const QString& notice) { m_notice->say(NoticeTopic::Job, notice); });
    connect(&ResultFeed::of(*m_text1), &ResultFeed::editRefused, this, [this] {
        m_notice->say(NoticeTopic::Job,
            QStringLiteral("The result is still coming in: the lower box takes edits once all of it is in."));
    });

    m_textclip = new QPlainTextEdit(client);
    m_textclip->setObjectName(QStringLiteral("Textclip"));
    m_textclip->setGeometry(twipsRect(4560, 2640, 2655, 375));
    m_textclip->hide();

    QFont bold = smallFont();
    bold.setBold(true);
    m_label2 = makeLabel(client, "Label2", QStringLiteral("Orvale Productions"), bold, QColor(192, 192, 255),
        twipsRect(5760, 4560, 1545, 165).topLeft());
    // The notice line: the strip below the result box, left of the maker's name.
    m_notice->setFont(smallFont());
    QPalette noticePalette = m_notice->palette();
    noticePalette.setColor(QPalette::WindowText, QColor(255, 255, 192));
    m_notice->setPalette(noticePalette);
    const int noticeLeft = twipsRect(244, 0, 0, 0).x();
    m_notice->setGeometry(
        noticeLeft, m_label2->y(), m_label2->x() - twipsRect(120, 0, 0, 0).x() - noticeLeft, m_label2->height());
    if (!m_folderWritable)
        m_notice->say(NoticeTopic::Folder, folderNotWritableNotice());

    setTabOrder(m_tkey, m_command2);
    setTabOrder(m_command2, m_command1);
    setTabOrder(m_command1, m_command3);
    setTabOrder(m_command3, m_text1);
    setTabOrder(m_text1, m_text3);

    connect(m_command3, &QPushButton::clicked, this, &MainWindow::clearAll);
    connect(m_command2, &QPushButton::clicked, this, [this] { start_engine_job(EngineMode::Encode); });
    connect(m_command1, &QPushButton::clicked, this, [this] { start_engine_job(EngineMode::Decode); });
    nameForAccessibility();
    setHideKey(m_passcar->isChecked());

    // Made inside a shown window, a control shows only when told to.
    if (client->isVisible()) {
        for (QWidget* control : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!control->testAttribute(Qt::WA_WState_ExplicitShowHide))
                control->show();
        }
    }
    m_tkey->setFocus();
    // Menu shortcuts have to win over the boxes' own keys, whatever has the
    // focus; the same filter sees the boxes' focus and the key field's keys.
    qApp->installEventFilter(this);
    m_timer1->start();
}

void MainWindow::nameForAccessibility()
{
    // The key field is named by its label, which a screen reader announces
    // with it; the boxes by what they hold, the buttons by their action.
    m_label3->setBuddy(m_tkey);
    m_tkey->setAccessibleDescription(QStringLiteral("The key that turns the message into numbers and back"));
    m_text3->setAccessibleName(QStringLiteral("Input"));
    m_text3->setAccessibleDescription(QStringLiteral("The message to encode, or the numbers to decode"));
    m_text1->setAccessibleName(QStringLiteral("Result"));
    m_text1->setAccessibleDescription(QStringLiteral("The numbers or the message that the last job gave"));
    m_textclip->setAccessibleName(QStringLiteral("Clipboard copy"));
    m_command3->setAccessibleName(QStringLiteral("Clear All"));
    m_command3->setAccessibleDescription(QStringLiteral("Empties both boxes and the key field"));
    m_command2->setAccessibleName(QStringLiteral("Encode"));
    m_command2->setAccessibleDescription(QStringLiteral("Turns the message into numbers with the key"));
    m_command1->setAccessibleName(QStringLiteral("Decode"));
    m_command1->setAccessibleDescription(QStringLiteral("Turns the numbers back into the message with the key"));
}

void MainWindow::buildMenus()
{
    const auto addItem = [this](QMenu* menu, const char* name, const QString& text, Qt::Key key) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(QKeySequence(Qt::CTRL | key));
        // Also added to the window, so that the shortcut works while no menu is open.
        addAction(action);
        return action;
    };
    const auto addMenu = [this](const char* name, const QString& title) {
        QMenu* menu = menuBar()->addMenu(title);
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    menuBar()->setObjectName(QStringLiteral("menuBar"));

    QMenu* file = addMenu("file", QStringLiteral("&File"));
    m_exit = addItem(file, "exit", QStringLiteral("E&xit"), Qt::Key_Q);
    file->addSeparator()->setObjectName(QStringLiteral("b2"));
    m_errorhelp = addItem(file, "errorhelp", QStringLiteral("Error &Help"), Qt::Key_H);
    m_about = addItem(file, "about", QStringLiteral("&About"), Qt::Key_A);

    QMenu* select = addMenu("select", QStringLiteral("&Select"));
    m_encode = addItem(select, "encode", QStringLiteral("&Encode a message..."), Qt::Key_E);
    m_decode = addItem(select, "decode", QStringLiteral("&Decode a message..."), Qt::Key_D);

    QMenu* options = addMenu("b3", QStringLiteral("&Options"));
    m_atop = addItem(options, "atop", QStringLiteral("&Always on Top"), Qt::Key_F);
    m_passcar = addItem(options, "passcar", QStringLiteral("Hide &Key"), Qt::Key_K);
    m_autoclip = addItem(options, "autoclip", QStringLiteral("Auto &Send to Clipboard"), Qt::Key_S);
    m_interval
        = addItem(options, "interval", QStringLiteral("Set Delay &Time (time spent by the DOS prog)"), Qt::Key_T);
    m_atop->setCheckable(true);
    // Offered only where the window system can keep a window on top; the
    // check mark is read and saved all the same.
    m_atop->setVisible(m_platform.canKeepOnTop());
    m_passcar->setCheckable(true);
    m_autoclip->setCheckable(true);

    connect(m_exit, &QAction::triggered, this, &QWidget::close);
    connect(m_errorhelp, &QAction::triggered, this, &MainWindow::showErrorHelp);
    connect(m_about, &QAction::triggered, this, &MainWindow::showAbout);
    connect(m_encode, &QAction::triggered, this, [this] { switchMode(EngineMode::Encode); });
    connect(m_decode, &QAction::triggered, this, [this] { switchMode(EngineMode::Decode); });
    // The check mark has already changed when triggered() arrives.
    connect(m_atop, &QAction::triggered, this, &MainWindow::setAlwaysOnTop);
    connect(m_passcar, &QAction::triggered, this, &MainWindow::setHideKey);
    connect(m_interval, &QAction::triggered, this, &MainWindow::showDelayDialog);
}

void MainWindow::startUp()
{
    static_cast<void>(m_platform.trim_system_menu(*this, SystemMenuEntry::Size | SystemMenuEntry::Maximize));
    // A folder the transfer files cannot be written in is found now, not at the first job.
    m_folderWritable = wipeTransferFiles(folderPath());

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
    // Nothing may touch the transfer files after they have been wiped: a
    // finish still reading them and the engine stop first.
    endJobs();
    m_timer1->stop();
    static_cast<void>(wipeTransferFiles(folderPath()));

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
    // A job belongs to its mode; what it would bring after the switch is
    // dropped, and nothing reads the files after their wipe.
    endJobs();
    static_cast<void>(wipeTransferFiles(folderPath()));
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
    ResultFeed::of(*m_text1).clear();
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

} // namespace quillmark::frontend
