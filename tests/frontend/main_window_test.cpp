// The main window: its controls, menus, modes, Clear All and focus rules.
// Its keys are in window_keys_test.

#include "test_support.h"

#include "platform/clipboard.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

using namespace quillmark::frontend;
using namespace quillmark::frontend::test;

namespace {

// switchingModes expects this text to be replaced by kEmptyLine in each of the three .ect files,
// while clearAllTouchesOnlyTheFields expects to read it back byte for byte. Reading the files
// afterwards therefore tells whether an action wrote to them.
const QByteArray kJunk = QByteArrayLiteral(" 1 \r\nsecret\r\n");

// QTextCursor gives a line break inside the selection as U+2029, not as a newline, so expected
// strings must be written with that character.
QString selectedText(QTextEdit* box)
{
    return box->textCursor().selectedText();
}

} // namespace

// Qt Test runs the private slots as tests, in the order declared, and calls a slot ending in _data
// first to fill the table for the test of the same name. A new test must be declared here to run
// at all. Because Q_OBJECT stands in a .cpp file, the .moc include at the end is needed for the
// build.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test. The C locale keeps anything formatted with the default
    // locale from changing with the machine's regional settings.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void controls_data();
    void controls();
    void labels_data();
    void labels();
    void windowAtStart();
    void controlsMadeWhenShownAreThoseMadeAtOnce();
    void menus_data();
    void menus();
    void menuBarOrder();
    void tabOrder();
    void startUpTrimsTheWindowMenu();
    void realTrimFixesTheSize();
    void timer1MovesTheFocusToText3();

    void switchingModes_data();
    void switchingModes();
    void switchingEndsARunningJob();
    void clearAllTouchesOnlyTheFields();
    void focusIntoABoxSelectsAll_data();
    void focusIntoABoxSelectsAll();
};

void MainWindowTest::controls_data()
{
    // The columns fix the order and types of the values in each row below, and QFETCH in
    // controls() asks for them by these same names. A string literal given to a row is stored as a
    // QString, so it fits a QString column.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");

    // Twips at 15 to the pixel, rounded to the nearest pixel.
    QTest::newRow("Text3") << "Text3"
                           << "QTextEdit" << QRect(17, 17, 457, 113) << "" << true;
    QTest::newRow("Command3") << "Command3"
                              << "QPushButton" << QRect(49, 140, 121, 33) << "&Clear All" << true;
    QTest::newRow("tkey") << "tkey"
                          << "QLineEdit" << QRect(176, 147, 137, 19) << "" << true;
    QTest::newRow("Command2") << "Command2"
                              << "QPushButton" << QRect(321, 140, 121, 33) << "&Encode" << true;
    // Command1 has the same rectangle as Command2. The window starts in encode mode, so this one
    // is expected hidden; switchingModes checks that the two trade places.
    QTest::newRow("Command1") << "Command1"
                              << "QPushButton" << QRect(321, 140, 121, 33) << "&Decode" << false;
    QTest::newRow("Text1") << "Text1"
                           << "QTextEdit" << QRect(16, 185, 457, 113) << "" << true;
    // The text value is not compared for this row: QPlainTextEdit does not derive from QTextEdit,
    // so none of the casts in controls() matches it.
    QTest::newRow("Textclip") << "Textclip"
                              << "QPlainTextEdit" << QRect(304, 176, 177, 25) << "" << false;
}

void MainWindowTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, shown);

    WindowFixture fixture;
    MainWindow& window = fixture.open();
    auto* widget = window.findChild<QWidget*>(name);
    // A failed QVERIFY returns from the test, so the lines below never use a null widget.
    QVERIFY(widget != nullptr);
    // The kind of control: a class of the window's own may stand for it.
    QVERIFY2(widget->inherits(className.toLatin1().constData()), widget->metaObject()->className());
    QCOMPARE(widget->geometry(), geometry);
    // isVisible() is true only when the parents are shown too, so the rows that expect true also
    // depend on the window being on screen by now.
    QCOMPARE(widget->isVisible(), shown);
    if (auto* button = qobject_cast<QPushButton*>(widget))
        QCOMPARE(button->text(), text);
    else if (auto* box = qobject_cast<QTextEdit*>(widget))
        QCOMPARE(box->toPlainText(), text);
    else if (auto* field = qobject_cast<QLineEdit*>(widget))
        QCOMPARE(field->text(), text);
}

void MainWindowTest::labels_data()
{
    QTest::addColumn<QString>("name");
    // Only the position is tabled. A label's size follows from its text and font, so labels()
    // compares it with the size hint instead of fixed numbers.
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("bold");

    QTest::newRow("Label3") << "Label3" << QPoint(238, 166) << "Key" << QColor(255, 255, 192) << false;
    QTest::newRow("Label2") << "Label2" << QPoint(384, 304) << "Orvale Productions" << QColor(192, 192, 255) << true;
}

void MainWindowTest::labels()
{
    QFETCH(QString, name);
    QFETCH(QPoint, position);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QFETCH(bool, bold);

    WindowFixture fixture;
    MainWindow& window = fixture.open();
    auto* label = window.findChild<QLabel*>(name);
    QVERIFY(label != nullptr);
    QCOMPARE(label->pos(), position);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->palette().color(QPalette::WindowText), colour);
    // pointSizeF() gives -1 for a font set in pixels, so this also requires a size set in points.
    // At 96 dots to the inch 6.75 points make 6.75 * 96 / 72 = 9 pixels.
    QCOMPARE(label->font().pointSizeF(), 6.75);
    QCOMPARE(label->font().bold(), bold);
    // Without a fill of its own the label lets the background behind it show through.
    QCOMPARE(label->autoFillBackground(), false);
    // Sized to its text.
    QCOMPARE(label->size(), label->sizeHint());
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
}

void MainWindowTest::windowAtStart()
{
    WindowFixture fixture;
    MainWindow& window = fixture.open();
    QCOMPARE(window.objectName(), QStringLiteral("Form1"));
    QCOMPARE(window.windowTitle(), kEncodeCaption);
    // The central widget is measured, not the window, because the window's own size also takes in
    // the menu bar. The numbers fit the table in controls_data: Text3 ends at 17 + 457 = 474 and
    // Text1 at 185 + 113 = 298, which leaves 16 pixels at the right and at the bottom.
    QCOMPARE(window.centralWidget()->size(), QSize(490, 314));
    QCOMPARE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint), false);
    QCOMPARE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint), true);
    QCOMPARE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint), true);

    auto* key = fixture.child<QLineEdit>("tkey");
    QCOMPARE(key->palette().color(QPalette::Base), QColor(255, 255, 192));
    QCOMPARE(key->font().pointSizeF(), 6.75);
    QCOMPARE(key->echoMode(), QLineEdit::Normal);

    for (const char* name : {"te", "td"}) {
        auto* timer = fixture.child<QTimer>(name);
        QVERIFY(timer != nullptr);
        QCOMPARE(timer->isActive(), false);
        QCOMPARE(timer->interval(), 1000);
    }
    // A QTimer keeps its interval after it stops, so this holds whether or not Timer1 has already
    // fired.
    QCOMPARE(fixture.child<QTimer>("Timer1")->interval(), 10);
}

// Builds one window with its controls made at once and one with them made on showing, both from
// the same saved settings, and compares a text description of each. A control that is missing,
// extra, misplaced or wrongly hidden in either one shows up as a differing line.
void MainWindowTest::controlsMadeWhenShownAreThoseMadeAtOnce()
{
    // Every widget in the window as shown: name, class, place, shown or not,
    // and the key field's echo mode, which the saved settings choose.
    const auto describe = [](const MainWindow& window) {
        // findChildren() also goes down into the parts inside the text boxes, so those are
        // compared as well. For tkey the line ends in "176,147 137x19 shown".
        QStringList lines;
        for (const QWidget* widget : window.centralWidget()->findChildren<QWidget*>()) {
            lines << QStringLiteral("%1 %2 %3,%4 %5x%6 %7")
                         .arg(widget->objectName(), QString::fromLatin1(widget->metaObject()->className()))
                         .arg(widget->x())
                         .arg(widget->y())
                         .arg(widget->width())
                         .arg(widget->height())
                         .arg(widget->isVisible() ? "shown" : "hidden");
        }
        // findChildren() follows the order in which children were added, which may differ between
        // the two ways of making them; sorting takes that out of the comparison. The echo line is
        // added afterwards so that it stays last.
        lines.sort();
        // Uses tkey without a check, so describe() may be called only once the controls exist,
        // which for the second window means after show().
        lines << QStringLiteral("echo %1").arg(window.findChild<QLineEdit*>(QStringLiteral("tkey"))->echoMode());
        return lines;
    };
    // Hide Key saved as on: the field made later must still hide the key.
    const QByteArray pos = QByteArrayLiteral(" 0 \r\n 0 \r\n 1000 \r\n 1 \r\n 0 \r\n 0 \r\n");

    WindowFixture atOnce;
    // Written before the window is made, so the settings are in place whichever step of start-up
    // reads them.
    QVERIFY(atOnce.folder.write(QStringLiteral("pos"), pos));
    atOnce.open(false).show();
    QVERIFY(QTest::qWaitForWindowExposed(&atOnce.window()));

    WindowFixture whenShown;
    QVERIFY(whenShown.folder.write(QStringLiteral("pos"), pos));
    // Made directly so that Controls::WhenShown can be passed. It borrows the folder, platform and
    // dialogs of whenShown and is declared after it, so it is destroyed first, while they still
    // exist.
    MainWindow window(whenShown.folder.path(), whenShown.platform, whenShown.dialogs, MainWindow::Controls::WhenShown);
    // Sized and placed before any control exists.
    QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("tkey")), nullptr);
    QCOMPARE(window.size(), atOnce.window().size());
    QCOMPARE(window.pos(), atOnce.window().pos());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(describe(window), describe(atOnce.window()));
    QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("tkey"))->echoMode(), QLineEdit::Password);
    // Start-up ends as it does in a window made at once: Timer1 moves the
    // focus on.
    QTRY_COMPARE(window.focusWidget(), window.findChild<QTextEdit*>(QStringLiteral("Text3")));
}

void MainWindowTest::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("checkable");

    // The item's object name doubles as the row's tag, so it should stay unique across the menus
    // for a failure to point at one item.
    const auto row = [](const char* menu, const char* name, const char* caption, const char* keys, bool checkable) {
        QTest::newRow(name) << menu << name << caption << QKeySequence(QString::fromLatin1(keys)) << checkable;
    };
    row("file", "exit", "E&xit", "Ctrl+Q", false);
    row("file", "errorhelp", "Error &Help", "Ctrl+H", false);
    row("file", "about", "&About", "Ctrl+A", false);
    row("select", "encode", "&Encode a message...", "Ctrl+E", false);
    row("select", "decode", "&Decode a message...", "Ctrl+D", false);
    row("b3", "atop", "&Always on Top", "Ctrl+F", true);
    row("b3", "passcar", "Hide &Key", "Ctrl+K", true);
    row("b3", "autoclip", "Auto &Send to Clipboard", "Ctrl+S", true);
    row("b3", "interval", "Set Delay &Time (time spent by the DOS prog)", "Ctrl+T", false);
}

void MainWindowTest::menus()
{
    QFETCH(QString, menu);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, checkable);

    WindowFixture fixture;
    MainWindow& window = fixture.open();
    auto* holder = window.findChild<QMenu*>(menu);
    QVERIFY(holder != nullptr);
    QAction* item = nullptr;
    // Searches only the menu named in the row. A findChild() on the window would also accept an
    // item that had been put into the wrong menu.
    for (QAction* action : holder->actions()) {
        if (action->objectName() == name)
            item = action;
    }
    QVERIFY(item != nullptr);
    QCOMPARE(item->text(), caption);
    QCOMPARE(item->shortcut(), shortcut);
    QCOMPARE(item->isCheckable(), checkable);
    // Also holds for the items that cannot be checked, since such an action always reports false.
    QCOMPARE(item->isChecked(), false);
}

void MainWindowTest::menuBarOrder()
{
    WindowFixture fixture;
    MainWindow& window = fixture.open();
    QStringList menus;
    // actions() lists the menus in the order they appear. The titles are joined in because menus()
    // checks the captions of the items but not those of the menus.
    for (QAction* action : window.menuBar()->actions())
        menus << action->objectName() + QLatin1Char('=') + action->text();
    QCOMPARE(menus, (QStringList{"file=&File", "select=&Select", "b3=&Options"}));

    QStringList fileItems;
    for (QAction* action : window.findChild<QMenu*>(QStringLiteral("file"))->actions())
        fileItems << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    QCOMPARE(fileItems, (QStringList{"exit", "-", "errorhelp", "about"}));
}

void MainWindowTest::tabOrder()
{
    WindowFixture fixture;
    fixture.open();
    auto* key = fixture.child<QLineEdit>("tkey");
    // Gives the walk a known start. The wait is needed because QApplication::focusWidget() reports
    // the field only once the window is active.
    key->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), key);

    QStringList visited{QApplication::focusWidget()->objectName()};
    // Five steps from tkey visit the four other stops and come back, which proves that the order
    // is a closed ring. A plain QTextEdit takes Tab as text by default; were that so here, the
    // walk would stick and the list would end in Text1, Text1, Text1.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    // The hidden Decode button and the labels take no focus.
    QCOMPARE(visited, (QStringList{"tkey", "Command2", "Command3", "Text1", "Text3", "tkey"}));
}

void MainWindowTest::startUpTrimsTheWindowMenu()
{
    WindowFixture fixture;
    fixture.open(false);
    // Comparing the whole list requires exactly one call that names both entries together; two
    // calls with one entry each would fail.
    QCOMPARE(fixture.platform.trims, (QList<SystemMenuEntries>{SystemMenuEntry::Size | SystemMenuEntry::Maximize}));
}

void MainWindowTest::realTrimFixesTheSize()
{
    // The real platform stands here in place of the fixture's recording one, so the effect on the
    // window itself can be seen. The window is declared last because it uses the three objects
    // above, and locals are destroyed in reverse order.
    QtPlatform platform;
    FakeDialogs dialogs;
    ProgramFolder folder;
    MainWindow window(folder.path(), platform, dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Equal limits leave no room for resizing, and the next check ties them to the size the window
    // actually has.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(window.size(), window.minimumSize());
    QCOMPARE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint), false);
    QCOMPARE(window.centralWidget()->size(), QSize(490, 314));
}

void MainWindowTest::timer1MovesTheFocusToText3()
{
    WindowFixture fixture;
    MainWindow& window = fixture.open(false);
    // The window opens with the key field focused; Timer1 moves the focus on.
    QCOMPARE(window.focusWidget(), fixture.child<QLineEdit>("tkey"));
    // The window's own focusWidget() names the child that holds its focus even while the window is
    // not the active one. The wait runs the event loop, without which Timer1 could not fire.
    QTRY_COMPARE(window.focusWidget(), fixture.child<QTextEdit>("Text3"));
    // Timer1 must stop after its work; left running at 10 ms it would go on firing while the user
    // types elsewhere.
    QCOMPARE(fixture.child<QTimer>("Timer1")->isActive(), false);
}

void MainWindowTest::switchingModes_data()
{
    // The object names of the menu items to trigger, in order. Two rows choose the mode the window
    // is already in, which must reset the fields and files just as a real change does.
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("decodeShown");

    QTest::newRow("decode from encode") << QStringList{"decode"} << kDecodeCaption << true;
    QTest::newRow("encode again while encoding") << QStringList{"encode"} << kEncodeCaption << false;
    QTest::newRow("decode again while decoding") << QStringList{"decode", "decode"} << kDecodeCaption << true;
    QTest::newRow("back to encode") << QStringList{"decode", "encode"} << kEncodeCaption << false;
}

void MainWindowTest::switchingModes()
{
    QFETCH(QStringList, items);
    QFETCH(QString, caption);
    QFETCH(bool, decodeShown);

    WindowFixture fixture;
    MainWindow& window = fixture.open();
    auto* text3 = fixture.child<QTextEdit>("Text3");
    auto* text1 = fixture.child<QTextEdit>("Text1");
    auto* key = fixture.child<QLineEdit>("tkey");
    // Fields, files and focus are set up again before every trigger. Were this done once, then for
    // "decode", "decode" the first trigger would clear everything and the second could do nothing
    // and still pass.
    for (const QString& item : items) {
        text3->setPlainText(QStringLiteral("upper"));
        text1->setPlainText(QStringLiteral("lower"));
        key->setText(QStringLiteral("key"));
        for (const char* file : {"key.ect", "data.ect", "message.ect"})
            QVERIFY(fixture.folder.write(QString::fromLatin1(file), kJunk));
        // Moves the focus away from Text3, so that finding it there at the end shows that the
        // switch put it there.
        key->setFocus();
        window.findChild<QAction*>(item)->trigger();
    }

    QCOMPARE(window.windowTitle(), caption);
    QCOMPARE(fixture.child<QPushButton>("Command1")->isVisible(), decodeShown);
    QCOMPARE(fixture.child<QPushButton>("Command2")->isVisible(), !decodeShown);
    QCOMPARE(text3->toPlainText(), QString());
    QCOMPARE(text1->toPlainText(), QString());
    QCOMPARE(key->text(), QString());
    QCOMPARE(QApplication::focusWidget(), text3);
    for (const char* file : {"key.ect", "data.ect", "message.ect"})
        QCOMPARE(fixture.folder.read(QString::fromLatin1(file)), kEmptyLine);
}

void MainWindowTest::switchingEndsARunningJob()
{
    WindowFixture fixture;
    MainWindow& window = fixture.open();
    fixture.child<QTimer>("te")->setInterval(60000); // no tick during the test
    QTest::mouseClick(fixture.child<QPushButton>("Command2"), Qt::LeftButton);
    // Proves that the job has started. The timer is idle and the button enabled in a fresh window
    // too, so without this the last two checks could pass with no job at all.
    QCOMPARE(fixture.child<QPushButton>("Command2")->isEnabled(), false);

    window.findChild<QAction*>(QStringLiteral("decode"))->trigger();
    window.findChild<QAction*>(QStringLiteral("encode"))->trigger();
    QCOMPARE(fixture.child<QTimer>("te")->isActive(), false);
    QCOMPARE(fixture.child<QPushButton>("Command2")->isEnabled(), true);
}

void MainWindowTest::clearAllTouchesOnlyTheFields()
{
    WindowFixture fixture;
    MainWindow& window = fixture.open();
    // Decode is not the starting mode, so the caption and button checks at the end would notice if
    // Clear All went back to encode. The switch must come before the files are written, because it
    // overwrites them itself.
    window.findChild<QAction*>(QStringLiteral("decode"))->trigger();
    for (const char* file : {"key.ect", "data.ect", "message.ect"})
        QVERIFY(fixture.folder.write(QString::fromLatin1(file), kJunk));
    auto* text3 = fixture.child<QTextEdit>("Text3");
    auto* text1 = fixture.child<QTextEdit>("Text1");
    auto* key = fixture.child<QLineEdit>("tkey");
    text3->setPlainText(QStringLiteral("upper"));
    text1->setPlainText(QStringLiteral("lower"));
    key->setText(QStringLiteral("key"));

    auto* textclip = fixture.child<QPlainTextEdit>("Textclip");
    textclip->setProperty(kClipTextProperty, QStringLiteral("a decoded message"));

    QTest::mouseClick(fixture.child<QPushButton>("Command3"), Qt::LeftButton);

    // Nothing of the last result is kept where the window hands it on.
    QCOMPARE(textclip->property(kClipTextProperty).toString(), QString());
    QCOMPARE(text3->toPlainText(), QString());
    QCOMPARE(text1->toPlainText(), QString());
    QCOMPARE(key->text(), QString());
    QCOMPARE(QApplication::focusWidget(), text3);
    QCOMPARE(window.windowTitle(), kDecodeCaption);
    QCOMPARE(fixture.child<QPushButton>("Command1")->isVisible(), true);
    for (const char* file : {"key.ect", "data.ect", "message.ect"})
        QCOMPARE(fixture.folder.read(QString::fromLatin1(file)), kJunk);
}

void MainWindowTest::focusIntoABoxSelectsAll_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("Text3") << "Text3";
    QTest::newRow("Text1") << "Text1";
}

void MainWindowTest::focusIntoABoxSelectsAll()
{
    QFETCH(QString, box);
    WindowFixture fixture;
    MainWindow& window = fixture.open();
    auto* target = window.findChild<QTextEdit*>(box);
    target->setPlainText(QStringLiteral("first line\nsecond line"));
    // Leaves the cursor at the end with nothing selected, so a selection found later must come
    // from the focus change.
    target->moveCursor(QTextCursor::End);
    auto* key = fixture.child<QLineEdit>("tkey");
    // Text3 may already hold the focus after start-up, and setFocus() on the focused widget sends
    // no focus event. Moving to tkey first makes the later step a real change.
    key->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), key);

    target->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QCOMPARE(target->textCursor().selectionStart(), 0);
    // characterCount() includes the separator that ends the last paragraph, hence the minus one.
    // Here the text is 10 + 1 + 11 = 22 characters, the count is 23 and the selection must end at
    // 22.
    QCOMPARE(target->textCursor().selectionEnd(), target->document()->characterCount() - 1);
    QCOMPARE(selectedText(target), QStringLiteral("first line\u2029second line"));
}

// Makes the QApplication that widgets need before it runs the tests.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
