/*
 * Builds the working window in stages: a fixed-size client area with the focus timer and the job
 * runner, the menus, then the controls inside the client area. The menus have to exist before the
 * controls, because the last steps of the controls read a menu check mark. The job runner's
 * signals are connected before there are any controls, so their handlers look the controls up only
 * when a signal arrives. What the start-up learned about the folder and the transfer files waits
 * in two members until the notice line exists to show it.
 */
#include "window/main_window.h"

#include "boxes/code_page_input.h"
#include "boxes/input_feed.h"
#include "boxes/result_feed.h"
#include "job/job_runner.h"
#include "platform/platform.h"
#include "settings/delay.h"
#include "settings/units.h"
#include "window/accessibility.h"
#include "window/notice_line.h"
#include "window/style.h"
#include "window/window_parts.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

// Making the window: the frame and its timers, the controls, the menus.

namespace quillmark::frontend {

// Makes what the start-up needs before any control exists. The handlers below use the notice line,
// the result feed and the buttons when they run, not when they are connected. Of the lambdas
// connected to the job runner, only the one for unwiped can do without the notice line, since a
// wipe can fail during start-up.
void MainWindow::buildFrame()
{
    auto* client = new Background(this);
    client->setObjectName(QStringLiteral("client"));
    // The controls are placed by fixed rectangles and no layout moves them, so the area they lie
    // in must not change its size either.
    client->setFixedSize(twipsRect(0, 0, 7350, 4710).size());
    setCentralWidget(client);

    m_focusTimer = makeTimer(this, "Timer1", 10);
    m_jobs = new JobRunner(folderPath(), enginePath(), m_platform, textCodec(), kDefaultDelay, this);
    connect(m_jobs, &JobRunner::answered, this, &MainWindow::takeAnswer);
    // Input files that could be written show that the folder takes files again, so a notice to the
    // contrary no longer holds.
    connect(m_jobs, &JobRunner::inputWritten, this, [this] { m_notice->withdraw(NoticeTopic::Folder); });
    // A decode empties the result box at its start, while an encode leaves the old text there
    // until its answer comes. The button of the running mode stays disabled until the job ends, so
    // a second click cannot start the same job on top of it.
    connect(m_jobs, &JobRunner::started, this, [this](EngineMode mode) {
        if (mode == EngineMode::Decode)
            m_feed->clear();
        jobButton(mode)->setEnabled(false);
    });
    // The text is kept as well as shown: when the notice line is not made yet, buildControls()
    // says it later. An empty text takes the Files notice away.
    connect(m_jobs, &JobRunner::unwiped, this, [this](const QString& notice) {
        m_unwipedNotice = notice;
        if (m_notice != nullptr)
            m_notice->say(NoticeTopic::Files, notice);
    });
    // This and the refused clipboard below share the Job topic, so the later of the two replaces
    // the earlier.
    connect(m_jobs, &JobRunner::cautioned, this,
        [this](const QString& notice) { m_notice->say(NoticeTopic::Job, notice); });
    connect(m_jobs, &JobRunner::clipboardRefused, this,
        [this](const QString& notice) { m_notice->say(NoticeTopic::Job, notice); });
    // The timer stops itself on its first tick. Left running, it would keep pulling the focus back
    // to the upper box while the user works elsewhere.
    connect(m_focusTimer, &QTimer::timeout, this, [this] {
        focusBox(m_inputBox);
        m_focusTimer->stop();
    });
}

// Needs buildFrame() and buildMenus() to have run: it takes the client area, the job runner and
// the focus timer from the one and the Hide Key check mark from the other.
void MainWindow::buildControls()
{
    QWidget* client = centralWidget();
    TextBox* text3 = makeBox(client, "Text3", twipsRect(252, 248, 6855, 1695));
    m_inputBox = text3;
    // Made first, as the fields below tell it what became of their text.
    m_notice = new NoticeLine(client);
    m_notice->setObjectName(QStringLiteral("Notice"));
    m_inputFeed = &text3->makeFeed<InputFeed>(
        textCodec(), [this](const QString& notice) { m_notice->say(NoticeTopic::Input, notice); });
    connect(m_inputFeed, &BoxFeed::editRefused, this, [this] {
        m_notice->say(NoticeTopic::Input,
            QStringLiteral("The paste is still going in: the upper box takes edits once all of it is in."));
    });
    m_clearButton = makeButton(client, "Command3", QStringLiteral("&Clear All"), twipsRect(732, 2100, 1815, 495));

    m_keyField = new QLineEdit(client);
    m_keyField->setObjectName(QStringLiteral("tkey"));
    makeKeyField(*m_keyField, textCodec(), [this](const QString& notice) { m_notice->say(NoticeTopic::Key, notice); });
    m_keyField->setGeometry(twipsRect(2644, 2205, 2055, 285));
    m_keyField->setFont(smallFont());
    // The text colour is set together with the background: a light text colour from a dark desktop
    // theme could not be read on this pale yellow.
    keepColours(*m_keyField, {{QPalette::Base, QColor(255, 255, 192)}, {QPalette::Text, Qt::black}});
    m_keyField->setInputMethodHints(kKeyInputHints);
    auto* keyStyle = new BlankPasswordStyle;
    // Owned by the window, so it outlives the field that uses it.
    keyStyle->setParent(this);
    m_keyField->setStyle(keyStyle);

    m_keyLabel = makeLabel(client, "Label3", QStringLiteral("Key"), smallFont(), QColor(255, 255, 192),
        twipsRect(3570, 2490, 225, 165).topLeft());
    m_encodeButton = makeButton(client, "Command2", QStringLiteral("&Encode"), twipsRect(4812, 2100, 1815, 495));
    // Encode and Decode lie on the same rectangle, so just one of them may be shown at a time.
    m_decodeButton = makeButton(client, "Command1", QStringLiteral("&Decode"), twipsRect(4812, 2100, 1815, 495));
    // Being hidden or not also tells the mode, as the result box's secret test below shows. That
    // test asks isHidden() rather than isVisible(), because a button in a window not yet shown is
    // not visible even in its own mode.
    m_decodeButton->hide();
    TextBox* text1 = makeBox(client, "Text1", twipsRect(244, 2768, 6855, 1695));
    m_resultBox = text1;
    m_feed = &text1->makeFeed<ResultFeed>();
    // Decode mode's results are the messages, which Auto Send hands on as secrets.
    text1->setHoldsSecret([this] { return !m_decodeButton->isHidden(); });
    connect(m_feed, &ResultFeed::shownInPart, this,
        [this](const QString& notice) { m_notice->say(NoticeTopic::Job, notice); });
    // A result still read when the box changes is not shown over the change.
    connect(m_feed, &ResultFeed::changedElsewhere, this, [this] { m_jobs->dropResult(); });
    // The lower box can be filling from a paste or from a job's result. The notice is filed by
    // which it is, so a refusal during a result goes under Job and one during a paste under Input.
    connect(m_feed, &BoxFeed::editRefused, this, [this](Feeding feeding) {
        if (feeding == Feeding::Paste)
            m_notice->say(NoticeTopic::Input,
                QStringLiteral("The paste is still going in: the lower box takes edits once all of it is in."));
        else
            m_notice->say(NoticeTopic::Job,
                QStringLiteral("The result is still coming in: the lower box takes edits once all of it is in."));
    });

    m_clipField = new QPlainTextEdit(client);
    m_clipField->setObjectName(QStringLiteral("Textclip"));
    m_clipField->setGeometry(twipsRect(4560, 2640, 2655, 375));
    m_clipField->hide();
    // The job runner is older than this field, so it is given the field here rather than in its
    // constructor.
    m_jobs->setClipField(*m_clipField);

    QFont bold = smallFont();
    bold.setBold(true);
    m_makerLabel = makeLabel(client, "Label2", QStringLiteral("Orvale Productions"), bold, QColor(192, 192, 255),
        twipsRect(5760, 4560, 1545, 165).topLeft());
    // The notice line: the strip below the result box, left of the maker's name.
    QFont noticeFont = smallFont();
    // The notice takes the size of the maker's label but not its bold weight.
    noticeFont.setPointSizeF(m_makerLabel->font().pointSizeF());
    m_notice->setFont(noticeFont);
    keepColours(*m_notice, {{QPalette::WindowText, QColor(255, 255, 192)}});
    // The line starts level with the result box and ends 120 twips short of the maker's label:
    // 5760 - 120 - 244 leaves about 5396 twips of width, before rounding to pixels.
    const int noticeLeft = twipsRect(244, 0, 0, 0).x();
    m_notice->setGeometry(noticeLeft, m_makerLabel->y(), m_makerLabel->x() - twipsRect(120, 0, 0, 0).x() - noticeLeft,
        m_makerLabel->height());
    // Said before the Files notice on purpose or not, the order decides what shows: the latest
    // notice held wins, so a wipe notice covers this one and brings it back when withdrawn. An
    // empty wipe notice adds nothing, and this one stays in view.
    if (!m_folderWritable)
        m_notice->say(NoticeTopic::Folder, folderNotWritableNotice());
    m_notice->say(NoticeTopic::Files, m_unwipedNotice);

    // Tab goes from the key field to the buttons, then to the result box and the upper box, and
    // round to the key field again. Qt passes over whichever mode button is hidden.
    setTabOrder(m_keyField, m_encodeButton);
    setTabOrder(m_encodeButton, m_decodeButton);
    setTabOrder(m_decodeButton, m_clearButton);
    setTabOrder(m_clearButton, m_resultBox);
    setTabOrder(m_resultBox, m_inputBox);

    connect(m_clearButton, &QPushButton::clicked, this, &MainWindow::clearAll);
    connect(m_encodeButton, &QPushButton::clicked, this, [this] { start_engine_job(EngineMode::Encode); });
    connect(m_decodeButton, &QPushButton::clicked, this, [this] { start_engine_job(EngineMode::Decode); });
    nameForAccessibility();
    // A check mark set by code does not send triggered(), so the setting is applied to the new
    // field by hand.
    setHideKey(m_hideKey->isChecked());

    // Made inside a shown window, a control shows only when told to.
    if (client->isVisible()) {
        // Direct children only, as the parts inside a box, such as its scroll bars, are the box's
        // to show. Controls already shown or hidden by an explicit call are left as they are;
        // otherwise the Decode button and Textclip would appear.
        for (QWidget* control : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!control->testAttribute(Qt::WA_WState_ExplicitShowHide))
                control->show();
        }
    }
    // The key field has the focus only until the timer's first tick moves it to the upper box.
    m_keyField->setFocus();
    // Menu shortcuts have to win over the boxes' own keys, whatever has the
    // focus; the same filter sees the boxes' focus and the key field's keys.
    qApp->installEventFilter(this);
    m_focusTimer->start();
}

void MainWindow::nameForAccessibility()
{
    // The key field is named by its label, which a screen reader announces
    // with it; the boxes by what they hold, the buttons by their action.
    // Hidden, the key reaches assistive technology as so many black circles.
    hideHiddenFieldsFromAssistiveTechnology();
    m_keyLabel->setBuddy(m_keyField);
    m_keyField->setAccessibleDescription(QStringLiteral("The key that turns the message into numbers and back"));
    m_inputBox->setAccessibleName(QStringLiteral("Input"));
    m_inputBox->setAccessibleDescription(QStringLiteral("The message to encode, or the numbers to decode"));
    m_resultBox->setAccessibleName(QStringLiteral("Result"));
    m_resultBox->setAccessibleDescription(QStringLiteral("The numbers or the message that the last job gave"));
    m_clipField->setAccessibleName(QStringLiteral("Clipboard copy"));
    m_clearButton->setAccessibleName(QStringLiteral("Clear All"));
    m_clearButton->setAccessibleDescription(QStringLiteral("Empties both boxes and the key field"));
    m_encodeButton->setAccessibleName(QStringLiteral("Encode"));
    m_encodeButton->setAccessibleDescription(QStringLiteral("Turns the message into numbers with the key"));
    m_decodeButton->setAccessibleName(QStringLiteral("Decode"));
    m_decodeButton->setAccessibleDescription(QStringLiteral("Turns the numbers back into the message with the key"));
}

void MainWindow::buildMenus()
{
    // Each item needs a key of its own: when two enabled actions in a window share a shortcut, Qt
    // finds it ambiguous and triggers neither. Qt::Key_Q, for instance, becomes Ctrl+Q.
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
    m_errorHelp = addItem(file, "errorhelp", QStringLiteral("Error &Help"), Qt::Key_H);
    // Ctrl+A is also Select All in a text box, one of the keys the window's event filter has to
    // win.
    m_about = addItem(file, "about", QStringLiteral("&About"), Qt::Key_A);

    QMenu* select = addMenu("select", QStringLiteral("&Select"));
    m_encode = addItem(select, "encode", QStringLiteral("&Encode a message..."), Qt::Key_E);
    m_decode = addItem(select, "decode", QStringLiteral("&Decode a message..."), Qt::Key_D);

    QMenu* options = addMenu("b3", QStringLiteral("&Options"));
    m_alwaysOnTop = addItem(options, "atop", QStringLiteral("&Always on Top"), Qt::Key_F);
    m_hideKey = addItem(options, "passcar", QStringLiteral("Hide &Key"), Qt::Key_K);
    m_autoSend = addItem(options, "autoclip", QStringLiteral("Auto &Send to Clipboard"), Qt::Key_S);
    m_setDelay
        = addItem(options, "interval", QStringLiteral("Set Delay &Time (time spent by the DOS prog)"), Qt::Key_T);
    m_alwaysOnTop->setCheckable(true);
    // Offered only where the window system can keep a window on top; the
    // check mark is read and saved all the same.
    m_alwaysOnTop->setVisible(m_platform.canKeepOnTop());
    m_hideKey->setCheckable(true);
    // Auto Send has no handler among the connections below: its check mark is the whole setting.
    m_autoSend->setCheckable(true);

    // Exit goes through close(), so it reaches closeEvent() and the shut-down just as the title
    // bar's button does.
    connect(m_exit, &QAction::triggered, this, &QWidget::close);
    connect(m_errorHelp, &QAction::triggered, this, &MainWindow::showErrorHelp);
    connect(m_about, &QAction::triggered, this, &MainWindow::showAbout);
    connect(m_encode, &QAction::triggered, this, [this] { switchMode(EngineMode::Encode); });
    connect(m_decode, &QAction::triggered, this, [this] { switchMode(EngineMode::Decode); });
    // The check mark has already changed when triggered() arrives.
    connect(m_alwaysOnTop, &QAction::triggered, this, &MainWindow::setAlwaysOnTop);
    connect(m_hideKey, &QAction::triggered, this, &MainWindow::setHideKey);
    connect(m_setDelay, &QAction::triggered, this, &MainWindow::showDelayDialog);
}

} // namespace quillmark::frontend
