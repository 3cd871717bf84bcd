// What assistive technology is told: run with Qt's accessibility on (on a
// session with an accessibility bus, atspi_session.sh), so that every event
// the window sends reaches a recorder that sits where the platform's bridge
// would get them.

#include "test_support.h"

#include "window/accessibility.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <functional>

using namespace quillmark::frontend;
using namespace quillmark::frontend::test;

namespace {

// What one event gave away: its text, if it carries one.
struct Heard {
    // Not owned, and used to tell senders apart. init() empties the list before every test and
    // data row, so senders from earlier windows do not linger in it.
    QObject* object;
    QAccessible::Event type;
    QString text;
};
// Filled by record() and read by the helpers below. A test clears it just before the action it
// measures, so that only the events of that action count.
QList<Heard> g_heard;

// Copies the text out at once, as the event is not kept beyond the call. The event type decides
// which subclass the cast may assume; types that carry no text here are stored with an empty one,
// so they can still be counted.
void record(QAccessibleEvent* event)
{
    QString text;
    switch (event->type()) {
    case QAccessible::TextInserted:
        text = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
        break;
    case QAccessible::TextRemoved:
        text = static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
        break;
    case QAccessible::TextUpdated: {
        const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
        // The bar keeps the two halves apart: eight hidden characters replaced by eight others
        // count as a run of 8, not 16. It is not a character of kKey either.
        text = updated->textRemoved() + u'|' + updated->textInserted();
        break;
    }
    case QAccessible::ValueChanged:
        text = static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
        break;
    default:
        break;
    }
    g_heard.append({event->object(), event->type(), text});
}

// A key none of whose characters is in a text the window says of itself.
const QString kKey = QStringLiteral("Zq7@J9^x");

// Returns the characters themselves rather than a yes or no. One is enough to fail a test: "a7b"
// gives "7", since 7 occurs in kKey.
QString keyCharactersIn(const QString& text)
{
    QString found;
    for (const QChar c : text) {
        if (kKey.contains(c))
            found += c;
    }
    return found;
}

// The longest run of hidden characters that one event of `object` told.
qsizetype longestHidden(QObject* object)
{
    // Events are measured one by one and never added up. Eight insertions of one hidden character
    // give 1, while a single insertion of eight gives 8.
    qsizetype longest = 0;
    for (const Heard& heard : g_heard) {
        if (heard.object != object)
            continue;
        qsizetype run = 0;
        for (const QChar c : heard.text) {
            // Any other character ends the run, so two hidden characters, a bar and three more
            // give 3.
            run = c == QChar(kHiddenCharacter) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

using Action = std::function<void(WindowFixture&, QLineEdit&)>;

void typeKey(WindowFixture&, QLineEdit& key)
{
    // keyClicks() sends one key press per character, so the field reports the key in single
    // insertions.
    key.setFocus();
    QTest::keyClicks(&key, kKey);
}

// How often `object` was shown to assistive technology, where a screen reader
// announces a notification.
int showings(const QObject* object)
{
    // Counts show events of exactly this object; those of its parents or children are left out.
    return int(std::count_if(g_heard.cbegin(), g_heard.cend(),
        [object](const Heard& heard) { return heard.object == object && heard.type == QAccessible::ObjectShow; }));
}

} // namespace

Q_DECLARE_METATYPE(Action)

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // QtTest calls this before each data row as well, not just once per test function.
    void init() { g_heard.clear(); }

    void hiddenKeyIsNeverTold_data();
    void hiddenKeyIsNeverTold();
    void shownKeyIsToldAsAnyText();
    void eachNewNoticeIsAnnouncedOnce();
    void aboutBoxIsAnnouncedAndItsAddressOpensFromTheKeyboard();
    void optionsAreToggles();
};

void AccessibilityTest::initTestCase()
{
    QLocale::setDefault(QLocale::c());
    // Under the window's own handler, which the first window installs.
    QAccessible::installUpdateHandler(&record);
    // Accessibility is switched on from outside the program, so it may come late. If it never
    // does, initTestCase() fails and QtTest runs none of the tests, rather than letting them pass
    // on an empty recording.
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
}

void AccessibilityTest::hiddenKeyIsNeverTold_data()
{
    // The column is typed as Action, so each function or lambda is wrapped in an Action
    // explicitly; QtTest checks the type of the data against that of the column.
    QTest::addColumn<Action>("action");
    // The most characters of the key that one event stands for.
    QTest::addColumn<qsizetype>("hidden");

    // Eight, the length of kKey: the count expected where one event covers the entire key.
    const qsizetype whole = kKey.size();
    QTest::newRow("typed") << Action(typeKey) << qsizetype(1);
    QTest::newRow("pasted") << Action([](WindowFixture&, QLineEdit& key) {
        QGuiApplication::clipboard()->setText(kKey);
        key.setFocus();
        QTest::keyClick(&key, Qt::Key_V, Qt::ControlModifier);
    }) << whole;
    // Typing leaves the cursor at the end, so Shift+Home selects back to the start and Delete
    // removes all eight characters at once.
    QTest::newRow("selected and deleted") << Action([](WindowFixture& fixture, QLineEdit& key) {
        typeKey(fixture, key);
        QTest::keyClick(&key, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClick(&key, Qt::Key_Delete);
    }) << whole;
    QTest::newRow("Clear All") << Action([](WindowFixture& fixture, QLineEdit& key) {
        typeKey(fixture, key);
        QTest::mouseClick(fixture.child<QPushButton>("Command3"), Qt::LeftButton);
    }) << whole;
    for (const char* mode : {"decode", "encode"}) {
        // The mode is captured by value, because the action runs in the test function, long after
        // this loop has ended.
        QTest::newRow(mode) << Action([mode](WindowFixture& fixture, QLineEdit& key) {
            typeKey(fixture, key);
            fixture.child<QAction>(mode)->trigger();
        }) << whole;
    }
    // The test has already hidden the key, so the first trigger shows it again and the typing is
    // told openly. Those events are dropped before the second trigger hides the key. From then on
    // neither the switch nor the Backspace may tell a character, and the deletion stands for one.
    QTest::newRow("hidden after it was typed") << Action([](WindowFixture& fixture, QLineEdit& key) {
        fixture.child<QAction>("passcar")->trigger();
        typeKey(fixture, key);
        g_heard.clear();
        fixture.child<QAction>("passcar")->trigger();
        QTest::keyClick(&key, Qt::Key_Backspace);
    }) << qsizetype(1);
}

void AccessibilityTest::hiddenKeyIsNeverTold()
{
    QFETCH(Action, action);
    QFETCH(qsizetype, hidden);

    WindowFixture fixture;
    fixture.open();
    fixture.child<QAction>("passcar")->trigger();
    auto* key = fixture.child<QLineEdit>("tkey");
    // Makes sure the trigger really hid the key; otherwise the rows would be measuring an ordinary
    // field.
    QCOMPARE(key->echoMode(), QLineEdit::Password);
    g_heard.clear();

    action(fixture, *key);

    // Looks at the events of all objects, not just the field's, so the key may not slip out
    // through a notice or another widget either.
    for (const Heard& heard : g_heard)
        QVERIFY2(keyCharactersIn(heard.text).isEmpty(),
            qPrintable(QStringLiteral("event %1 of %2 told \"%3\"")
                           .arg(int(heard.type))
                           .arg(heard.object->objectName(), heard.text)));
    // Told all the same, as so many hidden characters.
    QCOMPARE(longestHidden(key), hidden);

    // Nor does the field tell its text or its selection when asked.
    key->setText(kKey);
    // Selecting everything makes the selection range and the text within it part of what can be
    // asked for.
    key->selectAll();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(key);
    QVERIFY(accessible != nullptr && accessible->textInterface() != nullptr);
    QAccessibleTextInterface* text = accessible->textInterface();
    // Both start at -1, so a call that leaves them untouched gives a length of 0 and fails the
    // comparison with 8.
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(end - start, int(kKey.size()));
    // Four ways to ask for the text: the value, the name, the whole range and the selected range.
    // Each may answer with anything that holds no character of the key.
    for (const QString& told : {accessible->text(QAccessible::Value), accessible->text(QAccessible::Name),
             text->text(0, text->characterCount()), text->text(start, end)})
        QVERIFY2(keyCharactersIn(told).isEmpty(), qPrintable(told));
    QVERIFY(accessible->state().passwordEdit);
}

// The counterpart of the hidden cases: it shows that the recorder does catch the key when it is
// told, so the empty results there mean something.
void AccessibilityTest::shownKeyIsToldAsAnyText()
{
    WindowFixture fixture;
    fixture.open();
    auto* key = fixture.child<QLineEdit>("tkey");
    QCOMPARE(key->echoMode(), QLineEdit::Normal);
    typeKey(fixture, *key);
    QTest::mouseClick(fixture.child<QPushButton>("Command3"), Qt::LeftButton);

    // Joined over all events, since the key arrives one character at a time; the eight insertions
    // must add up to kKey in order.
    QString typed;
    QString cleared;
    for (const Heard& heard : g_heard) {
        if (heard.object != key)
            continue;
        if (heard.type == QAccessible::TextInserted)
            typed += heard.text;
        else if (heard.type == QAccessible::TextUpdated || heard.type == QAccessible::TextRemoved)
            cleared += heard.text;
    }
    QCOMPARE(typed, kKey);
    // Only containment is asked for, because an update adds the bar and any inserted text to what
    // was removed.
    QVERIFY2(cleared.contains(kKey), qPrintable(cleared));
    QCOMPARE(longestHidden(key), qsizetype(0));
}

void AccessibilityTest::eachNewNoticeIsAnnouncedOnce()
{
    WindowFixture fixture; // no engine in its folder
    fixture.open();
    auto* line = fixture.child<QLabel>("Notice");
    QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(line);
    QVERIFY(notice != nullptr);
    QCOMPARE(notice->role(), QAccessible::Notification);
    auto* text3 = fixture.child<QTextEdit>("Text3");

    struct Step {
        const char* name;
        std::function<void()> action;
        QString said; // the start of what the line then says; empty while it is hidden
        int showings; // how often the line is shown to assistive technology
    };
    const auto click
        = [&fixture](const char* button) { QTest::mouseClick(fixture.child<QPushButton>(button), Qt::LeftButton); };
    // The steps build on each other and must keep their order: the second is a repeat only because
    // the first switched the mode, and the fourth needs the notice left by the third. A repeated
    // or replaced notice must be announced again although the line is already visible.
    const QList<Step> steps{
        {"switch to Decode", [&] { fixture.child<QAction>("decode")->trigger(); },
            QStringLiteral("Decode: the upper box takes the numbers"), 1},
        {"the same mode again", [&] { fixture.child<QAction>("decode")->trigger(); },
            QStringLiteral("Decode: the upper box takes the numbers"), 1},
        {"a job on a text with an end-of-file mark",
            [&] {
                text3->setPlainText(QStringLiteral("a\x1A"));
                click("Command1");
            },
            QStringLiteral("The text holds an end-of-file mark"), 1},
        {"a character the code page lacks, while a notice is shown",
            [&] { text3->insertPlainText(QStringLiteral(u"\u4E2D")); }, QStringLiteral("Code page "), 1},
        {"Clear All", [&] { click("Command3"); }, QString(), 0},
        {"switch to Encode", [&] { fixture.child<QAction>("encode")->trigger(); },
            QStringLiteral("Encode: the upper box takes the message"), 1},
    };
    for (const Step& step : steps) {
        g_heard.clear();
        step.action();
        // A hidden line may keep its old text, so it counts as saying nothing.
        const QString said = line->isVisible() ? line->text() : QString();
        QVERIFY2(step.said.isEmpty() ? said.isEmpty() : said.startsWith(step.said),
            qPrintable(QStringLiteral("%1: \"%2\"").arg(step.name, said)));
        QCOMPARE(notice->text(QAccessible::Name), line->text());
        // The count has to match exactly: none would leave the user uninformed, and two would have
        // the notice read out twice.
        QVERIFY2(showings(line) == step.showings,
            qPrintable(QStringLiteral("%1: shown %2 times").arg(step.name).arg(showings(line))));
    }
}

void AccessibilityTest::aboutBoxIsAnnouncedAndItsAddressOpensFromTheKeyboard()
{
    WindowFixture fixture;
    fixture.open();
    auto* text3 = fixture.child<QTextEdit>("Text3");
    text3->setFocus();
    fixture.child<QAction>("about")->trigger();
    AboutBox* box = shownAboutBox();
    QVERIFY(box != nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
    QCOMPARE(accessible->role(), QAccessible::Notification);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("About Orvale Quillmark"));
    // The announcement may follow the opening with some delay, so it is given up to five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(showings(box), 1, 5000);
    // The keyboard stays where it was.
    QCOMPARE(QApplication::focusWidget(), text3);

    // Read while the box is still there; the pointer is not used again once the box has closed.
    const QUrl address = box->webAddress();
    // The key goes to the upper box, which still has the focus, and must open the address all the
    // same.
    QTest::keyClick(text3, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(fixture.platform.openedAddresses, QList<QUrl>{address});
    box->close();
    // Gone, the keys are the window's again.
    QTest::keyClick(text3, Qt::Key_O, Qt::ControlModifier);
    // Still one: the second Ctrl+O, pressed after the box closed, opened nothing.
    QCOMPARE(fixture.platform.openedAddresses.size(), 1);
}

void AccessibilityTest::optionsAreToggles()
{
    WindowFixture fixture;
    fixture.open();
    auto* options = fixture.window().findChild<QMenu*>(QStringLiteral("b3"));
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(options);
    QVERIFY(menu != nullptr);
    // Collects just the checkable entries in menu order. The comparison therefore fixes their
    // names, their order and that there are no others, so a new toggle has to be added to the list
    // below.
    QStringList toggles;
    for (int i = 0; i < menu->childCount(); ++i) {
        QAccessibleInterface* item = menu->child(i);
        if (item->state().checkable)
            toggles.append(item->text(QAccessible::Name));
    }
    QCOMPARE(toggles,
        (QStringList{
            QStringLiteral("Always on Top"), QStringLiteral("Hide Key"), QStringLiteral("Auto Send to Clipboard")}));
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
