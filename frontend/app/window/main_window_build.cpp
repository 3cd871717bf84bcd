#include "window/main_window.h"

#include "boxes/code_page_input.h"
#include "boxes/input_feed.h"
#include "boxes/result_feed.h"
#include "job/result_load.h"
#include "platform/platform.h"
#include "settings/delay.h"
#include "settings/units.h"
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
    TextBox* text3 = makeBox(client, "Text3", twipsRect(252, 248, 6855, 1695));
    m_text3 = text3;
    // Made first, as the fields below tell it what became of their text.
    m_notice = new NoticeLine(client);
    m_notice->setObjectName(QStringLiteral("Notice"));
    m_inputFeed = &text3->makeFeed<InputFeed>(
        textCodec(), [this](const QString& notice) { m_notice->say(NoticeTopic::Input, notice); });
    connect(m_inputFeed, &BoxFeed::editRefused, this, [this] {
        m_notice->say(NoticeTopic::Input,
            QStringLiteral("The paste is still going in: the upper box takes edits once all of it is in."));
    });
    m_command3 = makeButton(client, "Command3", QStringLiteral("&Clear All"), twipsRect(732, 2100, 1815, 495));

    m_tkey = new QLineEdit(client);
    m_tkey->setObjectName(QStringLiteral("tkey"));
    makeKeyField(*m_tkey, textCodec(), [this](const QString& notice) { m_notice->say(NoticeTopic::Key, notice); });
    m_tkey->setGeometry(twipsRect(2644, 2205, 2055, 285));
    m_tkey->setFont(smallFont());
    keepColours(*m_tkey, {{QPalette::Base, QColor(255, 255, 192)}, {QPalette::Text, Qt::black}});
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
    TextBox* text1 = makeBox(client, "Text1", twipsRect(244, 2768, 6855, 1695));
    m_text1 = text1;
    m_feed = &text1->makeFeed<ResultFeed>();
    connect(m_feed, &ResultFeed::shownInPart, this,
        [this](const QString& notice) { m_notice->say(NoticeTopic::Job, notice); });
    // A result still read when the box changes is not shown over the change.
    connect(m_feed, &ResultFeed::changedElsewhere, this, [this] { m_load->drop(); });
    connect(m_feed, &BoxFeed::editRefused, this, [this](Feeding feeding) {
        if (feeding == Feeding::Paste)
            m_notice->say(NoticeTopic::Input,
                QStringLiteral("The paste is still going in: the lower box takes edits once all of it is in."));
        else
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
    QFont noticeFont = smallFont();
    noticeFont.setPointSizeF(m_label2->font().pointSizeF());
    m_notice->setFont(noticeFont);
    keepColours(*m_notice, {{QPalette::WindowText, QColor(255, 255, 192)}});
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

} // namespace quillmark::frontend
