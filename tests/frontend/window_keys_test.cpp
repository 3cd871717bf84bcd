// The main window's keys: Enter in the key field, and the access keys and
// menu shortcuts from inside every box.

#include "test_support.h"

#include "window/about_box.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using namespace quillmark::frontend;
using namespace quillmark::frontend::test;

// Sends synthetic key presses to the main window and checks which job, button, menu or menu action
// they set off. Each test opens a window of its own through a WindowFixture, puts the focus in one
// box, sends the key, and then reads the outcome from the programs the fixture's platform
// recorded, the key file in its folder and the state of the widgets. Slots ending in _data supply
// the rows for the slot of the same name without that ending. Spies are attached before the key
// under test is sent, since a QSignalSpy counts only what is emitted after it exists.
class WindowKeysTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test, so no window is built under the machine's own locale.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void enterInKeyRunsTheVisibleButton_data();
    void enterInKeyRunsTheVisibleButton();
    void enterInKeyRunsEvenWhenTheButtonIsDisabled();
    void onlyAnEnterGivingCode13StartsAJob_data();
    void onlyAnEnterGivingCode13StartsAJob();
    void otherKeysInKeyStartNothing();
    void accessKeysFromEveryBox_data();
    void accessKeysFromEveryBox();
    void accessKeyOfTheHiddenButtonDoesNothing();
    void menuAccessKeysFromTheKeyField_data();
    void menuAccessKeysFromTheKeyField();
    void shortcutsWinInEveryBox_data();
    void shortcutsWinInEveryBox();
    void ctrlAInUpperBoxOpensAboutInsteadOfSelecting();
    void ctrlDInUpperBoxSwitchesToDecode();
};

void WindowKeysTest::enterInKeyRunsTheVisibleButton_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QByteArray>("keyFile");
    QTest::addColumn<QString>("button");

    // The two expected files differ only in their first line, 0 for encode and 1 for decode; the
    // second line is the key as typed, and both lines end in CR LF.
    QTest::newRow("encode") << "encode" << QByteArray(" 0 \r\nk\r\n") << "Command2";
    QTest::newRow("decode") << "decode" << QByteArray(" 1 \r\nk\r\n") << "Command1";
}

void WindowKeysTest::enterInKeyRunsTheVisibleButton()
{
    QFETCH(QString, mode);
    QFETCH(QByteArray, keyFile);
    QFETCH(QString, button);

    WindowFixture fixture;
    MainWindow& window = fixture.open();
    // The mode is chosen before the key is typed because switching to decode empties the key
    // field, as ctrlDInUpperBoxSwitchesToDecode() checks.
    window.findChild<QAction*>(mode)->trigger();
    auto* key = fixture.child<QLineEdit>("tkey");
    key->setFocus();
    QTest::keyClicks(key, QStringLiteral("k"));
    QSignalSpy returns(key, &QLineEdit::returnPressed);

    QTest::keyClick(key, Qt::Key_Return);

    // Comparing the whole list, not just its size, proves that one press starts exactly one
    // program.
    QCOMPARE(fixture.platform.startedPrograms, QStringList{window.enginePath()});
    QCOMPARE(fixture.folder.read(QStringLiteral("key.ect")), keyFile);
    QCOMPARE(window.findChild<QPushButton*>(button)->isEnabled(), false);
    // The key still reached the field.
    QCOMPARE(returns.count(), 1);
    QCOMPARE(key->text(), QStringLiteral("k"));
}

void WindowKeysTest::enterInKeyRunsEvenWhenTheButtonIsDisabled()
{
    WindowFixture fixture;
    fixture.open();
    // A minute outlasts the test, so the timer does not run out between the two presses or before
    // the last check reads it as active.
    fixture.child<QTimer>("te")->setInterval(60000);
    auto* key = fixture.child<QLineEdit>("tkey");
    key->setFocus();
    // The first press is made with the key field still empty and starts a job all the same; that
    // job is what leaves the button disabled.
    QTest::keyClick(key, Qt::Key_Return);
    QCOMPARE(fixture.child<QPushButton>("Command2")->isEnabled(), false);

    // Qt reports the keypad's Enter as Key_Enter with KeypadModifier and the main one as
    // Key_Return, so this press covers the other key code too.
    QTest::keyClick(key, Qt::Key_Enter, Qt::KeypadModifier);

    QCOMPARE(fixture.platform.startedPrograms.size(), 2);
    QCOMPARE(fixture.platform.workingFolders.last(), QDir(fixture.folder.path()).absolutePath());
    QCOMPARE(fixture.child<QTimer>("te")->isActive(), true);
}

void WindowKeysTest::onlyAnEnterGivingCode13StartsAJob_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("starts");

    struct Press {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool givesCode13;
    };
    // Shift and the keypad flag leave the code at 13, while Ctrl, Alt or Meta takes it away, even
    // when Shift is held as well.
    const Press presses[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, true},
        {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, true},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
        {"Shift+keypad Enter", Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier, true},
        {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, false},
        {"Ctrl+keypad Enter", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, false},
        {"Ctrl+Shift+Enter", Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, false},
        {"Alt+Enter", Qt::Key_Return, Qt::AltModifier, false},
        {"Alt+keypad Enter", Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier, false},
        {"Meta+Enter", Qt::Key_Return, Qt::MetaModifier, false},
    };
    // In the key field alone, and there only the keys that give code 13.
    for (const char* box : {"tkey", "Text3", "Text1"}) {
        for (const Press& press : presses) {
            // A start is expected only if the press gives code 13 and the box is tkey: of the 30
            // rows, 10 presses in 3 boxes, just 4 start a job.
            QTest::addRow("%s in %s", press.name, box)
                << box << press.key << press.modifiers << (press.givesCode13 && qstrcmp(box, "tkey") == 0);
        }
    }
}

void WindowKeysTest::onlyAnEnterGivingCode13StartsAJob()
{
    QFETCH(QString, box);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, starts);

    WindowFixture fixture;
    MainWindow& window = fixture.open();
    fixture.child<QLineEdit>("tkey")->setText(QStringLiteral("k"));
    auto* target = window.findChild<QWidget*>(box);
    target->setFocus();
    // Focus may arrive only once the window has become active, so the check polls instead of
    // comparing once.
    QTRY_COMPARE(QApplication::focusWidget(), target);

    QTest::keyClick(target, key, modifiers);

    QCOMPARE(fixture.platform.startedPrograms.size(), starts ? 1 : 0);
    QCOMPARE(fixture.child<QPushButton>("Command2")->isEnabled(), !starts);
    // With no job the key file must still hold only kEmptyLine, although the key field already
    // contains "k"; this shows that the key was not written out either.
    QCOMPARE(fixture.folder.read(QStringLiteral("key.ect")), starts ? QByteArray(" 0 \r\nk\r\n") : kEmptyLine);
}

void WindowKeysTest::otherKeysInKeyStartNothing()
{
    WindowFixture fixture;
    fixture.open();
    auto* key = fixture.child<QLineEdit>("tkey");
    key->setFocus();
    // The tab may move the focus on, but QTest delivers each key to the widget it is given, so the
    // Alt+M below still goes to the key field.
    QTest::keyClicks(key, QStringLiteral("abc\t"));
    QTest::keyClick(key, Qt::Key_M, Qt::AltModifier);
    QCOMPARE(fixture.platform.startedPrograms, QStringList());
}

void WindowKeysTest::accessKeysFromEveryBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<Qt::Key>("accessKey");
    QTest::addColumn<QString>("button");

    // Each row picks the mode in which its button is visible, because the access key of a hidden
    // button does nothing: Alt+D needs decode, while Alt+E is tried in encode.
    for (const char* box : {"Text3", "Text1", "tkey"}) {
        QTest::addRow("Alt+C in %s", box) << box << "encode" << Qt::Key_C << "Command3";
        QTest::addRow("Alt+E in %s", box) << box << "encode" << Qt::Key_E << "Command2";
        QTest::addRow("Alt+D in %s", box) << box << "decode" << Qt::Key_D << "Command1";
    }
}

void WindowKeysTest::accessKeysFromEveryBox()
{
    QFETCH(QString, box);
    QFETCH(QString, mode);
    QFETCH(Qt::Key, accessKey);
    QFETCH(QString, button);

    WindowFixture fixture;
    MainWindow& window = fixture.open();
    window.findChild<QAction*>(mode)->trigger();
    auto* target = window.findChild<QWidget*>(box);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QSignalSpy clicked(window.findChild<QPushButton*>(button), &QPushButton::clicked);

    QTest::keyClick(target, accessKey, Qt::AltModifier);

    // A push button answers its access key with an animated click, which emits clicked() a moment
    // later, so the count has to be waited for.
    QTRY_COMPARE(clicked.count(), 1);
}

void WindowKeysTest::accessKeyOfTheHiddenButtonDoesNothing()
{
    WindowFixture fixture;
    fixture.open();
    auto* key = fixture.child<QLineEdit>("tkey");
    key->setFocus();
    QTest::keyClicks(key, QStringLiteral("k"));
    // A freshly opened window is in encode mode with Command1 hidden, so Alt+D has no visible
    // button to press.
    QTest::keyClick(key, Qt::Key_D, Qt::AltModifier);
    QCOMPARE(fixture.platform.startedPrograms, QStringList());
}

void WindowKeysTest::menuAccessKeysFromTheKeyField_data()
{
    QTest::addColumn<Qt::Key>("accessKey");
    QTest::addColumn<QString>("menu");
    QTest::newRow("Alt+F") << Qt::Key_F << "file";
    QTest::newRow("Alt+S") << Qt::Key_S << "select";
    QTest::newRow("Alt+O") << Qt::Key_O << "b3";
}

void WindowKeysTest::menuAccessKeysFromTheKeyField()
{
    QFETCH(Qt::Key, accessKey);
    QFETCH(QString, menu);

    WindowFixture fixture;
    fixture.open();
    auto* key = fixture.child<QLineEdit>("tkey");
    key->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), key);

    QTest::keyClick(key, accessKey, Qt::AltModifier);

    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QCOMPARE(QApplication::activePopupWidget()->objectName(), menu);
    // An open menu takes the keyboard, so it is closed before the next row sends its keys.
    QApplication::activePopupWidget()->close();
}

void WindowKeysTest::shortcutsWinInEveryBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("item");

    const QList<std::pair<Qt::Key, const char*>> shortcuts = {
        {Qt::Key_Q, "exit"},
        {Qt::Key_H, "errorhelp"},
        {Qt::Key_A, "about"},
        {Qt::Key_E, "encode"},
        {Qt::Key_D, "decode"},
        {Qt::Key_F, "atop"},
        {Qt::Key_K, "passcar"},
        {Qt::Key_S, "autoclip"},
        {Qt::Key_T, "interval"},
    };
    for (const char* box : {"Text3", "Text1", "tkey"}) {
        for (const auto& [key, item] : shortcuts) {
            // QKeySequence turns the bare key into its letter, giving names such as "Ctrl+Q in
            // Text3"; the temporary byte array lives until the end of the statement, long enough
            // for addRow() to format it.
            QTest::addRow("Ctrl+%s in %s", QKeySequence(key).toString().toLatin1().constData(), box)
                << QString::fromLatin1(box) << key << QString::fromLatin1(item);
        }
    }
}

// Qt first offers a shortcut's key to the focused widget, and a text box normally claims editing
// keys such as Ctrl+A for itself. The action is triggered only if the box lets the key go.
void WindowKeysTest::shortcutsWinInEveryBox()
{
    QFETCH(QString, box);
    QFETCH(Qt::Key, key);
    QFETCH(QString, item);

    WindowFixture fixture;
    MainWindow& window = fixture.open();
    auto* target = window.findChild<QWidget*>(box);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QSignalSpy triggered(window.findChild<QAction*>(item), &QAction::triggered);

    QTest::keyClick(target, key, Qt::ControlModifier);

    // Actions are triggered while keyClick() runs, so no waiting is needed. A count of 1 also
    // rules out two actions sharing the shortcut, since Qt triggers neither when it is ambiguous.
    QCOMPARE(triggered.count(), 1);
}

void WindowKeysTest::ctrlAInUpperBoxOpensAboutInsteadOfSelecting()
{
    WindowFixture fixture;
    fixture.open();
    auto* text3 = fixture.child<QTextEdit>("Text3");
    text3->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), text3);
    // The box needs some text, or selecting all of it would leave the selection just as empty as
    // not selecting.
    QTest::keyClicks(text3, QStringLiteral("hello"));

    QTest::keyClick(text3, Qt::Key_A, Qt::ControlModifier);

    QVERIFY(shownAboutBox() != nullptr);
    QCOMPARE(text3->textCursor().selectedText(), QString());
    QCOMPARE(text3->toPlainText(), QStringLiteral("hello"));
}

void WindowKeysTest::ctrlDInUpperBoxSwitchesToDecode()
{
    WindowFixture fixture;
    MainWindow& window = fixture.open();
    auto* text3 = fixture.child<QTextEdit>("Text3");
    text3->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), text3);
    QTest::keyClicks(text3, QStringLiteral("hello"));
    // Both boxes are filled first, so that finding them empty afterwards proves the switch cleared
    // them.
    fixture.child<QLineEdit>("tkey")->setText(QStringLiteral("key"));

    QTest::keyClick(text3, Qt::Key_D, Qt::ControlModifier);

    QCOMPARE(window.windowTitle(), kDecodeCaption);
    QCOMPARE(text3->toPlainText(), QString());
    QCOMPARE(fixture.child<QLineEdit>("tkey")->text(), QString());
}

// Supplies a main() that creates the QApplication the widgets need and runs the private slots. The
// .moc include after it is required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(WindowKeysTest)
#include "window_keys_test.moc"
