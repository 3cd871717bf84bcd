// The settings file `pos` and the window's start-up and shut-down.

#include "test_support.h"

#include "settings/settings_file.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <climits>
#include <optional>

using namespace quillmark::frontend;
using namespace quillmark::frontend::test;

namespace {

// Stands in the expected `left` and `top` columns for a coordinate that depends on the window's
// size. startUpWithPos() swaps it for the computed centre, one axis at a time. INT_MIN is far from
// any real position, so the negative edges -20 and -10 can't be taken for it.
constexpr int kCentred = INT_MIN;

// Where the fixture's 1024 x 768 screen puts the window when centred: on its
// frame, which is its size until the window system has framed it.
QPoint centredOn1024x768(const QWidget& window)
{
    // The frame is measured at the moment of the call, so the window must still have the size it
    // was placed with.
    const QSize size = window.frameGeometry().size();
    // Halves are rounded, not cut off: a frame 401 wide gives 623 / 2.0 = 311.5 and so 312, where
    // integer division would give 311.
    return {qRound((1024 - size.width()) / 2.0), qRound((768 - size.height()) / 2.0)};
}

// Looks an action up by its object name. Callers use the result without a null check, so a renamed
// action has to be renamed in these tests too.
QAction* item(MainWindow& window, const char* name)
{
    return window.findChild<QAction*>(QString::fromLatin1(name));
}

} // namespace

// Qt Test runs the private slots as tests, in the order declared here; a slot ending in `_data`
// supplies the rows for its namesake, which then runs once per row. The first group exercises the
// file format without a window, the second a whole window through WindowFixture, each test with a
// program folder of its own.
class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test. Code that formats or parses through the default locale then
    // uses a decimal point, as the expected bytes do, whatever the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void readTexts_data();
    void readTexts();
    void posLine_data();
    void posLine();
    void valuesAsTheTableReadsThem_data();
    void valuesAsTheTableReadsThem();
    void fileAsTheTableWritesIt();
    void failedWriteKeepsTheOldFile();

    void firstStart();
    void startUpWithPos_data();
    void startUpWithPos();
    void roundTrip();
    void shutDownWays_data();
    void shutDownWays();
    void negativeAndOffScreenPositionsRoundTrip();
    void minimisedWindowSavesItsRestoredPosition();
    void windowThatCannotKnowItsPlaceSavesWhereItWasPut_data();
    void windowThatCannotKnowItsPlaceSavesWhereItWasPut();
    void startUpWipesAnInterruptedJob();
    void shutDownEndsARunningJob();
};

// Each row expects exactly six texts, one per setting: what the bytes don't supply is an empty
// text, and what they supply beyond six is dropped.
void SettingsTest::readTexts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("texts");

    // The blanks around a number are stripped. A negative number has its sign where the others
    // have a leading blank.
    QTest::newRow("as written") << QByteArray(" 10 \r\n-20 \r\n 1000 \r\n 1 \r\n 0 \r\n 1 \r\n")
                                << QStringList{"10", "-20", "1000", "1", "0", "1"};
    QTest::newRow("empty file") << QByteArray() << QStringList{"", "", "", "", "", ""};
    QTest::newRow("two lines") << QByteArray(" 10 \r\n 20 \r\n") << QStringList{"10", "20", "", "", "", ""};
    QTest::newRow("last line without a line end")
        << QByteArray("1\r\n2\r\n3") << QStringList{"1", "2", "3", "", "", ""};
    // A comma ends a value just as a line end does, and the two may be mixed: four values come
    // from the first line and two from the second.
    QTest::newRow("commas") << QByteArray("1,2, 3 ,4\r\n5,6") << QStringList{"1", "2", "3", "4", "5", "6"};
    QTest::newRow("empty lines") << QByteArray("\r\n\r\n 5 \r\n") << QStringList{"", "", "5", "", "", ""};
    // LF and CR each end a line by themselves, while CR LF counts as one end. The two LFs after 3
    // therefore enclose an empty fourth text.
    QTest::newRow("LF and lone CR") << QByteArray("1\n2\r3\n\n5\r6") << QStringList{"1", "2", "3", "", "5", "6"};
    QTest::newRow("more than six") << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n")
                                   << QStringList{"1", "2", "3", "4", "5", "6"};
    QTest::newRow("blanks inside stay") << QByteArray("  1 2  \r\n") << QStringList{"1 2", "", "", "", "", ""};
}

void SettingsTest::readTexts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, texts);
    // The buffer reads `bytes` in place, without a copy, so the array has to outlive it.
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const PosTexts read = readPosTexts(buffer);
    // Turned into a list so that both sides have the same type; the comparison then covers the
    // number of texts as well as their contents.
    QCOMPARE(QStringList(read.begin(), read.end()), texts);
}

// A line is the sign position (a blank or a minus), the number in its shortest form, a blank and
// CR LF.
void SettingsTest::posLine_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("delay") << 1000.0 << QByteArray(" 1000 \r\n");
    QTest::newRow("flag") << 1.0 << QByteArray(" 1 \r\n");
    QTest::newRow("zero") << 0.0 << QByteArray(" 0 \r\n");
    // Negative zero equals zero but carries a sign bit that many formatters print; the file must
    // show a plain 0 after the blank.
    QTest::newRow("negative zero") << -0.0 << QByteArray(" 0 \r\n");
    QTest::newRow("negative") << -150.0 << QByteArray("-150 \r\n");
    QTest::newRow("fraction") << 307.5 << QByteArray(" 307.5 \r\n");
    QTest::newRow("negative fraction") << -0.25 << QByteArray("-0.25 \r\n");
}

void SettingsTest::posLine()
{
    QFETCH(double, value);
    QFETCH(QByteArray, line);
    // Qualified because the plain name would find this member function, which hides the free
    // function under test.
    QCOMPARE(quillmark::frontend::posLine(value), line);
}

// The expected optional is split into two columns, `given` and `read`, and the setting travels as
// an int, so that the table needs just types Qt already knows.
void SettingsTest::valuesAsTheTableReadsThem_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("given");
    QTest::addColumn<double>("read");

    const auto row = [](PosValue value, const char* what, const char* text, std::optional<double> read) {
        // The setting's name goes into the row's name, since labels such as "empty" recur for
        // several settings. For an absent value the 0 in `read` is a filler that the test doesn't
        // compare.
        QTest::addRow("%s: %s", posEntry(value).name, what)
            << static_cast<int>(value) << QString::fromLatin1(text) << read.has_value() << read.value_or(0);
    };
    for (const PosValue edge : {PosValue::Top, PosValue::Left}) {
        row(edge, "number", "-307.5", -307.5);
        row(edge, "exponent", "+3e2", 300);
        row(edge, "empty", "", std::nullopt);
        // A digit one followed by the letter O: the whole text has to be a number, so the leading
        // 1 is not taken by itself.
        row(edge, "not a number", "1O", std::nullopt);
        // Only blanks come off a value: other white space makes it no number.
        row(edge, "tab after", "-5\t", std::nullopt);
        row(edge, "form feed before", "\f7", std::nullopt);
    }
    // The delay is the one setting here with a default for an empty text; text that is no number
    // still gives no value. Numbers are rounded to whole milliseconds, a half going to the even
    // neighbour, and held between 1000 and 61000: 0 becomes 1000 and 1e9 becomes 61000.
    row(PosValue::Delay, "as written", "2500", 2500);
    row(PosValue::Delay, "empty is the default", "", 1000);
    row(PosValue::Delay, "not a number", "long", std::nullopt);
    row(PosValue::Delay, "tab after", "2500\t", std::nullopt);
    row(PosValue::Delay, "half to even", "2500.5", 2500);
    row(PosValue::Delay, "below the range", "0", 1000);
    row(PosValue::Delay, "above the range", "1e9", 61000);
    // Flags are matched as text, not as numbers: "+1" is refused although its value is 1.
    for (const PosValue flag : {PosValue::HideKey, PosValue::AutoClip, PosValue::AlwaysOnTop}) {
        row(flag, "on", "1", 1);
        row(flag, "off", "0", 0);
        row(flag, "empty", "", std::nullopt);
        row(flag, "two", "2", std::nullopt);
        row(flag, "signed", "+1", std::nullopt);
        row(flag, "word", "yes", std::nullopt);
    }
}

void SettingsTest::valuesAsTheTableReadsThem()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(bool, given);
    QFETCH(double, read);
    PosTexts texts;
    // The enumerator doubles as the index of the text. The other five stay empty, so a value read
    // from the wrong place would show up in most rows.
    texts[static_cast<std::size_t>(value)] = text;
    const auto got = posValue(texts, static_cast<PosValue>(value));
    QCOMPARE(got.has_value(), given);
    // A failed QCOMPARE leaves the function, so `got` is known to hold a value when it is
    // dereferenced here.
    if (given)
        QCOMPARE(*got, read);
    // posFlag() is asked about flag settings alone, and must find a value in exactly the cases
    // where posValue() does.
    if (posEntry(static_cast<PosValue>(value)).format == PosFormat::Flag)
        QCOMPARE(posFlag(texts, static_cast<PosValue>(value)).has_value(), given);
}

void SettingsTest::fileAsTheTableWritesIt()
{
    // The values are set by name and differ enough to pin the order in the file: top comes before
    // left, then the delay and the three flags. The fraction in 307.5 must survive the writing.
    PosRecord record{};
    posSlot(record, PosValue::Top) = 307.5;
    posSlot(record, PosValue::Left) = -150;
    posSlot(record, PosValue::Delay) = 2500;
    posSlot(record, PosValue::HideKey) = 1;
    posSlot(record, PosValue::AutoClip) = 0;
    posSlot(record, PosValue::AlwaysOnTop) = 1;
    QCOMPARE(posFileContents(record), QByteArray(" 307.5 \r\n-150 \r\n 2500 \r\n 1 \r\n 0 \r\n 1 \r\n"));
}

// Whatever stops the writing half way (a full disk, a crash), pos keeps its
// previous settings whole and nothing else is left in the folder.
void SettingsTest::failedWriteKeepsTheOldFile()
{
    ProgramFolder folder;
    // Differs from the new record in each of the six lines, so a mixture of old and new settings
    // could not pass for either.
    const QByteArray old(" 300 \r\n 450 \r\n 2500 \r\n 1 \r\n 1 \r\n 1 \r\n");
    QVERIFY(folder.write(QStringLiteral("pos"), old));
    // Really writes the first half of the bytes before it reports failure. A writer that failed
    // without writing would not show whether a partial file can reach `pos`.
    const auto failHalfway = [](std::FILE* file, std::string_view bytes) {
        static_cast<void>(quillmark::writeAll(file, bytes.substr(0, bytes.size() / 2)));
        return false;
    };
    const PosRecord record{750, 1500, 1000, 0, 0, 0};
    QCOMPARE(writePosFile(folder.filePath(QStringLiteral("pos")), record, failHalfway), false);
    QCOMPARE(folder.read(QStringLiteral("pos")), old);
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"pos"});

    // The same record with the default writer now replaces the file, which shows that the failed
    // attempt left nothing in the way of the next one.
    QCOMPARE(writePosFile(folder.filePath(QStringLiteral("pos")), record), true);
    QCOMPARE(folder.read(QStringLiteral("pos")), QByteArray(" 750 \r\n 1500 \r\n 1000 \r\n 0 \r\n 0 \r\n 0 \r\n"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"pos"});
}

// With no `pos` in the folder the window is centred, the delay is 1000 ms and the three options
// are off; leaving through Exit then writes all six lines.
void SettingsTest::firstStart()
{
    WindowFixture fixture;
    MainWindow& window = fixture.open();
    QCOMPARE(window.pos(), centredOn1024x768(window));
    QCOMPARE(window.delay(), 1000);
    for (const char* name : {"passcar", "autoclip", "atop"})
        QCOMPARE(item(window, name)->isChecked(), false);
    // Taken before Exit is triggered, so that the expected file rests on where the window stood
    // while it was open.
    const QPoint position = window.pos();

    item(window, "exit")->trigger();

    QCOMPARE(window.isVisible(), false);
    // The file holds 15 units per pixel, top first: a window at x = 30, y = 20 is saved as 300 and
    // then 450. The blank put before each number fits because a centred window that is smaller
    // than the screen has no negative edge.
    QCOMPARE(fixture.folder.read(QStringLiteral("pos")),
        QByteArray(" ") + QByteArray::number(position.y() * 15) + " \r\n " + QByteArray::number(position.x() * 15)
            + " \r\n 1000 \r\n 0 \r\n 0 \r\n 0 \r\n");
}

void SettingsTest::startUpWithPos_data()
{
    QTest::addColumn<QByteArray>("pos");
    // These columns run left, top, while the file runs top, left. In the first row 450 / 15 = 30
    // is the left edge and 300 / 15 = 20 the top.
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("delay");
    QTest::addColumn<bool>("hideKey");
    QTest::addColumn<bool>("autoClip");
    QTest::addColumn<bool>("onTop");

    QTest::newRow("as written") << QByteArray(" 300 \r\n 450 \r\n 2500 \r\n 1 \r\n 1 \r\n 1 \r\n") << 30 << 20 << 2500
                                << true << true << true;
    QTest::newRow("flags off") << QByteArray(" 300 \r\n 450 \r\n 2500 \r\n 0 \r\n 0 \r\n 0 \r\n") << 30 << 20 << 2500
                               << false << false << false;
    QTest::newRow("empty file") << QByteArray("") << kCentred << kCentred << 1000 << false << false << false;
    QTest::newRow("position only") << QByteArray(" 300 \r\n 450 \r\n") << 30 << 20 << 1000 << false << false << false;
    // The two edges are settled separately: a missing left edge is centred while the given top is
    // kept.
    QTest::newRow("top only") << QByteArray(" 300 \r\n") << kCentred << 20 << 1000 << false << false << false;
    // Empty lines keep their place, so 3000 is still the third value, the delay, and 1 the fourth,
    // the hidden key.
    QTest::newRow("empty lines first") << QByteArray("\r\n\r\n 3000 \r\n 1 \r\n") << kCentred << kCentred << 3000
                                       << true << false << false;
    QTest::newRow("empty delay line") << QByteArray(" 300 \r\n 450 \r\n\r\n 1 \r\n 1 \r\n 1 \r\n") << 30 << 20 << 1000
                                      << true << true << true;
    QTest::newRow("commas") << QByteArray("300,450,2000,1,0,1\r\n") << 30 << 20 << 2000 << true << false << true;
    QTest::newRow("LF line ends") << QByteArray("300\n450\n3000\n1\n1\n0\n") << 30 << 20 << 3000 << true << true
                                  << false;
    // Text that is not a number leaves the edge centred and the delay at 1000 ms;
    // flags other than 1 and 0 change nothing.
    QTest::newRow("junk") << QByteArray("top\r\n1O\r\nlong\r\n2\r\nyes\r\n-1\r\n") << kCentred << kCentred << 1000
                          << false << false << false;
    // These are forms that the C library's number parser would accept; here they count as text
    // that is no number.
    QTest::newRow("hex and infinity") << QByteArray("0x10\r\ninf\r\nnan\r\n") << kCentred << kCentred << 1000 << false
                                      << false << false;
    QTest::newRow("exponent and sign") << QByteArray("+3e2\r\n4.5e2\r\n2e3\r\n") << 30 << 20 << 2000 << false << false
                                       << false;
    // Edges round a half upwards, unlike the delay: 307.5 / 15 = 20.5 gives 21, where half to even
    // would give 20. 22.4 / 15 is about 1.49 and gives 1.
    QTest::newRow("fractional edge") << QByteArray(" 307.5 \r\n 22.4 \r\n") << 1 << 21 << 1000 << false << false
                                     << false;
    QTest::newRow("fractional delay, half to even, down")
        << QByteArray("0\r\n0\r\n2500.5\r\n") << 0 << 0 << 2500 << false << false << false;
    QTest::newRow("fractional delay, half to even, up")
        << QByteArray("0\r\n0\r\n2501.5\r\n") << 0 << 0 << 2502 << false << false << false;
    QTest::newRow("zero delay") << QByteArray("0\r\n0\r\n0\r\n") << 0 << 0 << 1000 << false << false << false;
    QTest::newRow("negative delay") << QByteArray("0\r\n0\r\n-5\r\n") << 0 << 0 << 1000 << false << false << false;
    QTest::newRow("below a second") << QByteArray("0\r\n0\r\n250\r\n") << 0 << 0 << 1000 << false << false << false;
    QTest::newRow("days") << QByteArray("0\r\n0\r\n1e9\r\n") << 0 << 0 << 61000 << false << false << false;
    QTest::newRow("negative edges") << QByteArray("-150 \r\n-300 \r\n") << -20 << -10 << 1000 << false << false
                                    << false;
    // 14250 / 15 = 950 and 10500 / 15 = 700 put the corner inside the 1024 x 768 screen. The
    // window hangs over the edge but stays where it was saved.
    QTest::newRow("partly off the screen")
        << QByteArray(" 10500 \r\n 14250 \r\n") << 950 << 700 << 1000 << false << false << false;
}

void SettingsTest::startUpWithPos()
{
    QFETCH(QByteArray, pos);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, delay);
    QFETCH(bool, hideKey);
    QFETCH(bool, autoClip);
    QFETCH(bool, onTop);

    WindowFixture fixture;
    QVERIFY(fixture.folder.write(QStringLiteral("pos"), pos));
    // Built but not shown, so no window system can move or frame it before its position is
    // compared.
    MainWindow& window = fixture.open(false);

    const QPoint centred = centredOn1024x768(window);
    QCOMPARE(window.pos(), QPoint(left == kCentred ? centred.x() : left, top == kCentred ? centred.y() : top));
    // Both job timers take the delay at start-up, whichever mode is chosen later.
    QCOMPARE(fixture.child<QTimer>("te")->interval(), delay);
    QCOMPARE(fixture.child<QTimer>("td")->interval(), delay);
    QCOMPARE(item(window, "passcar")->isChecked(), hideKey);
    QCOMPARE(fixture.child<QLineEdit>("tkey")->echoMode(), hideKey ? QLineEdit::Password : QLineEdit::Normal);
    QCOMPARE(item(window, "autoclip")->isChecked(), autoClip);
    QCOMPARE(item(window, "atop")->isChecked(), onTop);
}

// Opens three windows in turn over one folder: the first saves changed settings, the second must
// start with them and then switches the flags off, and the third must start with those off.
void SettingsTest::roundTrip()
{
    WindowFixture first;
    {
        MainWindow& window = first.open();
        window.move(100, 50);
        // Queued before the `interval` action is triggered, because the fake input box takes its
        // answer at the moment it is called. The 2.5 is in seconds and is saved as 2500.
        first.dialogs.answers = QStringList{"2.5"};
        for (const char* name : {"interval", "passcar", "autoclip", "atop"})
            item(window, name)->trigger();
        first.close();
    }
    QCOMPARE(
        first.folder.read(QStringLiteral("pos")), QByteArray(" 750 \r\n 1500 \r\n 2500 \r\n 1 \r\n 1 \r\n 1 \r\n"));

    // The fake platform outlives the windows and keeps its records. Clearing them makes the count
    // of 1 below cover the second start-up alone.
    first.platform.onTopCalls.clear();
    MainWindow& again = first.open();
    QCOMPARE(again.pos(), QPoint(100, 50));
    QCOMPARE(again.delay(), 2500);
    for (const char* name : {"passcar", "autoclip", "atop"})
        QCOMPARE(item(again, name)->isChecked(), true);
    QCOMPARE(first.child<QLineEdit>("tkey")->echoMode(), QLineEdit::Password);
    QCOMPARE(first.platform.onTopCalls.size(), 1);
    QCOMPARE(first.platform.onTopCalls[0].onTop, true);

    // Switching everything off is kept as well.
    for (const char* name : {"passcar", "autoclip", "atop"})
        item(again, name)->trigger();
    first.close();
    QCOMPARE(
        first.folder.read(QStringLiteral("pos")), QByteArray(" 750 \r\n 1500 \r\n 2500 \r\n 0 \r\n 0 \r\n 0 \r\n"));
    MainWindow& third = first.open(false);
    QCOMPARE(first.platform.onTopCalls.last().onTop, false);
    QCOMPARE(first.child<QLineEdit>("tkey")->echoMode(), QLineEdit::Normal);
    Q_UNUSED(third);
}

void SettingsTest::shutDownWays_data()
{
    QTest::addColumn<bool>("byExit");
    QTest::newRow("Exit") << true;
    QTest::newRow("closing the window") << false;
}

void SettingsTest::shutDownWays()
{
    QFETCH(bool, byExit);
    WindowFixture fixture;
    MainWindow& window = fixture.open();
    window.move(30, 20);
    // Filled with other text first, so that the empty line found later proves that the shut-down
    // wiped the files.
    for (const char* file : {"key.ect", "data.ect", "message.ect"})
        QVERIFY(fixture.folder.write(QString::fromLatin1(file), "left over"));

    // The shortcut is sent to the text box, where a user's focus would be, and must still reach
    // Exit. Both ways out have to wipe the same files and save the same settings.
    if (byExit)
        QTest::keyClick(fixture.child<QWidget>("Text3"), Qt::Key_Q, Qt::ControlModifier);
    else
        window.close();

    QCOMPARE(window.isVisible(), false);
    for (const char* file : {"key.ect", "data.ect", "message.ect"})
        QCOMPARE(fixture.folder.read(QString::fromLatin1(file)), kEmptyLine);
    QCOMPARE(
        fixture.folder.read(QStringLiteral("pos")), QByteArray(" 300 \r\n 450 \r\n 1000 \r\n 0 \r\n 0 \r\n 0 \r\n"));
}

void SettingsTest::negativeAndOffScreenPositionsRoundTrip()
{
    WindowFixture fixture;
    // Partly off the screen, the title bar still in reach.
    QVERIFY(fixture.folder.write(QStringLiteral("pos"), "-150 \r\n-3000 \r\n"));
    fixture.open();
    fixture.close();
    QCOMPARE(
        fixture.folder.read(QStringLiteral("pos")), QByteArray("-150 \r\n-3000 \r\n 1000 \r\n 0 \r\n 0 \r\n 0 \r\n"));
}

// Where a window cannot learn its position (Wayland), what it is told of it
// is a guess: the compositor's placement, a move and a frame change none of
// what is saved, which is where start-up put the window.
void SettingsTest::windowThatCannotKnowItsPlaceSavesWhereItWasPut_data()
{
    // An empty `saved` means that no file is made at all. An empty `written` means that the
    // expected edges are worked out from where start-up placed the window.
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("a saved position") << QByteArray(" 1500 \r\n 3000 \r\n") << QByteArray(" 1500 \r\n 3000 \r\n");
    // 45000 / 15 = 3000 down and 60000 / 15 = 4000 across lie far outside the screen. What must be
    // saved is the corrected position, not the one read.
    QTest::newRow("a position off the screen, brought back in reach")
        << QByteArray(" 45000 \r\n 60000 \r\n") << QByteArray();
    QTest::newRow("no file: centred") << QByteArray() << QByteArray();
}

void SettingsTest::windowThatCannotKnowItsPlaceSavesWhereItWasPut()
{
    QFETCH(QByteArray, saved);
    QFETCH(QByteArray, written);
    WindowFixture fixture;
    // Set before the window is built, so that start-up already runs with positions unknown.
    fixture.platform.positionsKnown = false;
    if (!saved.isEmpty())
        QVERIFY(fixture.folder.write(QStringLiteral("pos"), saved));
    MainWindow& window = fixture.open();
    // Read before the move below, which would overwrite it; a window that believed that move would
    // save 0 and 0.
    const QPoint placed = window.pos();
    if (saved.isEmpty())
        QCOMPARE(placed, centredOn1024x768(window));
    if (written.isEmpty()) {
        const QByteArray top = QByteArray::number(placed.y() * 15);
        const QByteArray left = QByteArray::number(placed.x() * 15);
        written = ' ' + top + " \r\n " + left + " \r\n";
    }
    // What Qt's Wayland platform reports once the compositor has the window.
    window.move(0, 0);
    fixture.close();
    QCOMPARE(fixture.folder.read(QStringLiteral("pos")), written + QByteArray(" 1000 \r\n 0 \r\n 0 \r\n 0 \r\n"));
}

void SettingsTest::minimisedWindowSavesItsRestoredPosition()
{
    WindowFixture fixture;
    MainWindow& window = fixture.open();
    window.move(100, 50);
    window.showMinimized();
    // Minimising may take effect some time after the request, so the state is polled until it
    // arrives.
    QTRY_VERIFY(window.isMinimized());
    // Some window systems park a minimised window far off the screen.
    window.move(-32000, -32000);
    // The position from before the minimising has to be saved: 50 * 15 = 750 and 100 * 15 = 1500,
    // not -32000 * 15 = -480000.
    fixture.close();
    QCOMPARE(
        fixture.folder.read(QStringLiteral("pos")), QByteArray(" 750 \r\n 1500 \r\n 1000 \r\n 0 \r\n 0 \r\n 0 \r\n"));
}

void SettingsTest::startUpWipesAnInterruptedJob()
{
    WindowFixture fixture;
    QVERIFY(fixture.folder.write(QStringLiteral("key.ect"), " 0 \r\nsecret\r\n"));
    QVERIFY(fixture.folder.write(QStringLiteral("data.ect"), "message\r\n"));
    QVERIFY(fixture.folder.write(QStringLiteral("message.ect"), "12 34 "));
    // Building the window is enough to wipe the files; it is neither shown nor closed before they
    // are read.
    fixture.open(false);
    for (const char* file : {"key.ect", "data.ect", "message.ect"})
        QCOMPARE(fixture.folder.read(QString::fromLatin1(file)), kEmptyLine);
}

void SettingsTest::shutDownEndsARunningJob()
{
    WindowFixture fixture;
    MainWindow& window = fixture.open();
    QTest::mouseClick(fixture.child<QWidget>("Command2"), Qt::LeftButton);
    QCOMPARE(fixture.child<QTimer>("te")->isActive(), true);
    // Closed directly and not through the fixture, which would also destroy the window and with it
    // the timer examined next.
    window.close();
    // No tick may load or wipe anything after the shut-down.
    QCOMPARE(fixture.child<QTimer>("te")->isActive(), false);
    for (const char* file : {"key.ect", "data.ect", "message.ect"})
        QCOMPARE(fixture.folder.read(QString::fromLatin1(file)), kEmptyLine);
}

// Supplies main() with a QApplication, which the windows need. The moc file is included after it
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
