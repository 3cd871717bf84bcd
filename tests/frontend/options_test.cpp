// The Options menu (always on top, hide key, automatic clipboard, the delay
// dialog) and Error Help.

#include "test_support.h"

#include "settings/delay.h"
#include "window/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QTimer>

using namespace quillmark::frontend;
using namespace quillmark::frontend::test;

// Drives the Options actions of a main window with key clicks and action triggers, then checks
// what reached the dialogs, the timers, the key field and the platform layer. Most tests open
// their own WindowFixture and read back what its dialogs and platform recorded; the title width
// test uses the real QtDialogs and the second always-on-top test the real QtPlatform. Qt Test runs
// a test once per row of the _data slot named after it. The default locale is shared by the whole
// process, so it is reset around each run.
class OptionsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row. The rows are written with a full stop as the
    // decimal separator, which the C locale gives on any machine.
    void init() { QLocale::setDefault(QLocale::c()); }
    // Runs after a failed test too, so the German locale of one test cannot reach the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void delayDialog_data();
    void delayDialog();
    void delayDialogAsksWithTheCurrentDelay();
    void delayDialogUsesTheSystemDecimalSeparator();
    void delayDialogShowsItsWholeTitle();
    void delaySecondsText_data();
    void delaySecondsText();

    void errorHelp();
    void hideKeyTwice();
    void keyFieldAsksInputMethodsForDiscretion();
    void alwaysOnTopToggles();
    void alwaysOnTopKeepsTheWindowShown();
    void autoclipOnlyTogglesItsMark();
};

// Each row gives the answers in the order they are typed, the delay in milliseconds afterwards and
// how many questions that took. A refused answer costs one more question; 1000 is the delay the
// window opens with, so rows that end empty or cancelled expect it unchanged.
void OptionsTest::delayDialog_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("asked");

    QTest::newRow("1") << QStringList{"1"} << 1000 << 1;
    QTest::newRow("60.5") << QStringList{"60.5"} << 60500 << 1;
    QTest::newRow("1e1") << QStringList{"1e1"} << 10000 << 1;
    QTest::newRow("blanks around 2.5") << QStringList{"  2.5 "} << 2500 << 1;
    QTest::newRow("plus sign") << QStringList{"+3"} << 3000 << 1;
    // 60.9999 s is 60999.9 ms and rounds to 61000, a delay that typing 61 does not get: the upper
    // limit applies to the seconds as typed, before rounding.
    QTest::newRow("just below 61 rounds to 61 s") << QStringList{"60.9999"} << 61000 << 1;
    // 1.0625 has an exact binary form, so 1062.5 ms is a true tie. Rounding halves up would give
    // 1063.
    QTest::newRow("a half rounds to even, down") << QStringList{"1.0625"} << 1062 << 1;
    // 1187.5 ms is a tie as well, and here cutting off the fraction would give 1187. Only the two
    // rows together pin down rounding to even.
    QTest::newRow("a half rounds to even, up") << QStringList{"1.1875"} << 1188 << 1;
    QTest::newRow("0.5 asks again") << QStringList{"0.5", "2"} << 2000 << 2;
    QTest::newRow("61 asks again") << QStringList{"61", "4"} << 4000 << 2;
    QTest::newRow("a word asks again") << QStringList{"soon", "5"} << 5000 << 2;
    QTest::newRow("negative asks again") << QStringList{"-3", "6"} << 6000 << 2;
    QTest::newRow("two separators ask again") << QStringList{"1.2.3", "7"} << 7000 << 2;
    // In the C locale the comma groups digits. It must be neither skipped, which would give 15 s,
    // nor taken for a decimal comma, which would give 1.5 s.
    QTest::newRow("a group separator asks again") << QStringList{"1,5", "8"} << 8000 << 2;
    // Blanks count as a bad answer, not as the empty one that ends the dialog, hence the second
    // question.
    QTest::newRow("blanks alone ask again") << QStringList{"   ", ""} << 1000 << 2;
    QTest::newRow("infinity asks again") << QStringList{"inf", ""} << 1000 << 2;
    QTest::newRow("bad answers, then empty") << QStringList{"0", "99", ""} << 1000 << 3;
    QTest::newRow("empty") << QStringList{""} << 1000 << 1;
    QTest::newRow("cancel") << QStringList{} << 1000 << 1;
}

void OptionsTest::delayDialog()
{
    QFETCH(QStringList, answers);
    QFETCH(int, delay);
    QFETCH(int, asked);

    WindowFixture fixture;
    MainWindow& window = fixture.open();
    // Has to be set before the key click, since the questions are asked and answered while the
    // click is being handled.
    fixture.dialogs.answers = answers;
    QTest::keyClick(fixture.child<QWidget>("Text3"), Qt::Key_T, Qt::ControlModifier);

    QCOMPARE(fixture.dialogs.questions.size(), asked);
    // Both timers carry the delay and must agree with window.delay(), also in the rows that leave
    // it at 1000.
    QCOMPARE(fixture.child<QTimer>("te")->interval(), delay);
    QCOMPARE(fixture.child<QTimer>("td")->interval(), delay);
    QCOMPARE(window.delay(), delay);
}

void OptionsTest::delayDialogAsksWithTheCurrentDelay()
{
    WindowFixture fixture;
    MainWindow& window = fixture.open();
    // The first trigger takes 2.5. The second takes 0, which is refused, and then the empty
    // answer, so two triggers make three questions.
    fixture.dialogs.answers = QStringList{"2.5", "0", ""};
    QAction* interval = window.findChild<QAction*>(QStringLiteral("interval"));
    interval->trigger();
    interval->trigger();

    QCOMPARE(fixture.dialogs.questions.size(), 3);
    const auto& first = fixture.dialogs.questions[0];
    QCOMPARE(first.prompt, QStringLiteral("Enter the new Interval in seconds"));
    QCOMPARE(first.title, QStringLiteral("Interval is now of: 1 seconds"));
    QCOMPARE(first.defaultAnswer, QStringLiteral("1"));
    // The question repeated after the refused 0 still shows 2.5 in its title and as its default
    // answer: a bad answer leaves no trace.
    for (int i : {1, 2}) {
        QCOMPARE(fixture.dialogs.questions[i].title, QStringLiteral("Interval is now of: 2.5 seconds"));
        QCOMPARE(fixture.dialogs.questions[i].defaultAnswer, QStringLiteral("2.5"));
    }
    QCOMPARE(window.delay(), 2500);
}

void OptionsTest::delayDialogUsesTheSystemDecimalSeparator()
{
    // Set before the fixture opens its window, so that no locale object made along the way still
    // holds the C locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    WindowFixture fixture;
    MainWindow& window = fixture.open();
    // 2,5 answers the first trigger; 1.5 is refused at the second, and 60,5 answers the repeated
    // question.
    fixture.dialogs.answers = QStringList{"2,5", "1.5", "60,5"};
    QAction* interval = window.findChild<QAction*>(QStringLiteral("interval"));
    interval->trigger();
    QCOMPARE(window.delay(), 2500);
    interval->trigger();

    // The full stop is no decimal separator here: asked again.
    QCOMPARE(fixture.dialogs.questions.size(), 3);
    // The delay is written with the separator it is read with, so the default answer can be
    // accepted as it stands.
    QCOMPARE(fixture.dialogs.questions[1].title, QStringLiteral("Interval is now of: 2,5 seconds"));
    QCOMPARE(fixture.dialogs.questions[1].defaultAnswer, QStringLiteral("2,5"));
    QCOMPARE(window.delay(), 60500);
}

// The box Qt draws, shown offscreen: as wide as its title in the title bar's
// font, bold, and the room of a title bar's buttons.
void OptionsTest::delayDialogShowsItsWholeTitle()
{
    const QString title = QStringLiteral("Interval is now of: 60.5 seconds");
    QString shownTitle;
    int shownWidth = 0;
    int button = 0;
    // inputBox() returns only when its box is closed, so the box has to be examined from inside
    // its event loop. The timer is started beforehand and looks every 10 ms until the box is up.
    QTimer look;
    look.setInterval(10);
    connect(&look, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        look.stop();
        // Everything is copied out before the box is closed, because the box may be gone once
        // inputBox() returns.
        shownTitle = box->windowTitle();
        shownWidth = box->width();
        button = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
        // Ends the modal loop; without it the call to inputBox() would never return.
        box->reject();
    });
    look.start();
    QtDialogs dialogs;
    // A rejected box gives an empty string, not the default answer 60.5.
    QCOMPARE(dialogs.inputBox(nullptr, QStringLiteral("Enter the new Interval in seconds"), title, "60.5"), QString());

    QCOMPARE(shownTitle, title);
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int titleWidth = QFontMetrics(font).horizontalAdvance(title);
    // Still zero if the timer never saw the box, and a zero would reduce the check below to the
    // bare title width.
    QVERIFY(button > 0);
    // Close, minimise, maximise and the window's icon at the least.
    QVERIFY2(shownWidth >= titleWidth + 4 * button,
        qPrintable(QStringLiteral("%1 px for a title of %2 px").arg(shownWidth).arg(titleWidth)));
}

void OptionsTest::delaySecondsText_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole") << 1000 << "1";
    QTest::newRow("half") << 2500 << "2.5";
    // 1062 is what the typed 1.0625 becomes, and all three of its decimals are shown.
    QTest::newRow("milliseconds") << 1062 << "1.062";
    QTest::newRow("longest") << 61000 << "61";
    // Dropping needless zeros must stop at the decimal separator: 20000 is 20, not 2.
    QTest::newRow("tens") << 20000 << "20";
}

void OptionsTest::delaySecondsText()
{
    QFETCH(int, delay);
    QFETCH(QString, text);
    // Qualified because inside this class the plain name finds the test slot, which hides the
    // function under test.
    QCOMPARE(quillmark::frontend::delaySecondsText(delay, QLocale::c()), text);
}

void OptionsTest::errorHelp()
{
    WindowFixture fixture;
    fixture.open();
    QTest::keyClick(fixture.child<QWidget>("tkey"), Qt::Key_H, Qt::ControlModifier);

    QCOMPARE(fixture.dialogs.messages.size(), 1);
    QCOMPARE(fixture.dialogs.messages[0].title, QStringLiteral("Orvale Quillmark"));
    QCOMPARE(fixture.dialogs.messages[0].text,
        QStringLiteral("Error codes:\r\n"
                       "\r\n"
                       "#error1 - ''data.ect'' file not found.\r\n"
                       "#error2 - ''key.ect'' file not found.\r\n"
                       "#error3/4 - Data/Key missing. Write data in the upper Text Box. "
                       "(Text to Encode or Code to Decode)"));
}

void OptionsTest::keyFieldAsksInputMethodsForDiscretion()
{
    WindowFixture fixture;
    fixture.open();
    auto* key = fixture.child<QLineEdit>("tkey");
    // The comparisons mask with these three, so other hints on the field do not matter.
    const Qt::InputMethodHints discreet = Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
    QCOMPARE(key->inputMethodHints() & discreet, discreet);

    // Shown, hidden, shown again: the echo mode changes the hints it owns.
    for (const bool hidden : {true, false}) {
        // The first pass hides the key and the second shows it. The second is the harder one:
        // QLineEdit clears hints of its own when it returns to the normal echo mode, and these
        // three have to survive that.
        QTest::keyClick(key, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(key->echoMode() == QLineEdit::Password, hidden);
        QCOMPARE(key->inputMethodHints() & discreet, discreet);
        QCOMPARE(key->inputMethodHints().testFlag(Qt::ImhHiddenText), hidden);
    }
}

void OptionsTest::hideKeyTwice()
{
    WindowFixture fixture;
    MainWindow& window = fixture.open();
    auto* key = fixture.child<QLineEdit>("tkey");
    key->setFocus();
    QTest::keyClicks(key, QStringLiteral("my key"));
    QAction* passcar = window.findChild<QAction*>(QStringLiteral("passcar"));

    QTest::keyClick(key, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(passcar->isChecked(), true);
    // One blank for each of the six characters, so the hidden key shows its length but no mask
    // character. text() must stay as typed.
    QCOMPARE(key->displayText(), QStringLiteral("      "));
    QCOMPARE(key->text(), QStringLiteral("my key"));

    QTest::keyClick(key, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(passcar->isChecked(), false);
    QCOMPARE(key->echoMode(), QLineEdit::Normal);
    QCOMPARE(key->displayText(), QStringLiteral("my key"));
    QCOMPARE(key->text(), QStringLiteral("my key"));
}

void OptionsTest::alwaysOnTopToggles()
{
    WindowFixture fixture;
    MainWindow& window = fixture.open();
    QAction* atop = window.findChild<QAction*>(QStringLiteral("atop"));
    QTest::keyClick(fixture.child<QWidget>("Text3"), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(atop->isChecked(), true);
    QTest::keyClick(fixture.child<QWidget>("Text3"), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(atop->isChecked(), false);

    // One platform call per toggle, in order: on, then off.
    QCOMPARE(fixture.platform.onTopCalls.size(), 2);
    QCOMPARE(fixture.platform.onTopCalls[0].window, QStringLiteral("Form1"));
    QCOMPARE(fixture.platform.onTopCalls[0].onTop, true);
    QCOMPARE(fixture.platform.onTopCalls[1].onTop, false);
}

void OptionsTest::alwaysOnTopKeepsTheWindowShown()
{
    // The real layer changes a window flag, which hides a shown window unless
    // the layer shows it again.
    QtPlatform platform;
    FakeDialogs dialogs;
    ProgramFolder folder;
    // Declared last and so destroyed first, while the platform, dialogs and folder it was given
    // still exist.
    MainWindow window(folder.path(), platform, dialogs);
    window.show();
    // The position is read only after the window is exposed, since showing it may still move it.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint position = window.pos();
    QAction* atop = window.findChild<QAction*>(QStringLiteral("atop"));

    atop->trigger();
    QCOMPARE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), true);
    QCOMPARE(window.isVisible(), true);
    atop->trigger();
    QCOMPARE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), false);
    QCOMPARE(window.isVisible(), true);
    QCOMPARE(window.pos(), position);
    // Still neither resizable nor maximisable.
    QCOMPARE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint), false);
    // Equal minimum and maximum sizes are what keeps the window from being resized; changing the
    // flags must not loosen them.
    QCOMPARE(window.minimumSize(), window.maximumSize());
}

void OptionsTest::autoclipOnlyTogglesItsMark()
{
    WindowFixture fixture;
    MainWindow& window = fixture.open();
    QAction* autoclip = window.findChild<QAction*>(QStringLiteral("autoclip"));
    QTest::keyClick(fixture.child<QWidget>("Text1"), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(autoclip->isChecked(), true);
    // Turning the mark on must not by itself reach the platform layer or start a program.
    QCOMPARE(fixture.platform.onTopCalls.size(), 0);
    QCOMPARE(fixture.platform.startedPrograms.size(), 0);
    QTest::keyClick(fixture.child<QWidget>("Text1"), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(autoclip->isChecked(), false);
}

QTEST_MAIN(OptionsTest)
#include "options_test.moc"
