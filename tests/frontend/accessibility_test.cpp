// What assistive technology is told: run with Qt's accessibility on (on a
// session with an accessibility bus, atspi_session.sh), so that every event
// the window sends reaches a recorder that sits where the platform's bridge
// would get them.

#include "test_support.h"

#include "window/accessibility.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace quillmark::frontend;
using namespace quillmark::frontend::test;

namespace {

// What one event gave away: its text, if it carries one.
struct Heard {
    QObject* object;
    QAccessible::Event type;
    QString text;
};
QList<Heard> g_heard;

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
    qsizetype longest = 0;
    for (const Heard& heard : g_heard) {
        if (heard.object != object)
            continue;
        qsizetype run = 0;
        for (const QChar c : heard.text) {
            run = c == QChar(kHiddenCharacter) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

using Action = std::function<void(WindowFixture&, QLineEdit&)>;

void typeKey(WindowFixture&, QLineEdit& key)
{
    key.setFocus();
    QTest::keyClicks(&key, kKey);
}

} // namespace

Q_DECLARE_METATYPE(Action)

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { g_heard.clear(); }

    void hiddenKeyIsNeverTold_data();
    void hiddenKeyIsNeverTold();
    void shownKeyIsToldAsAnyText();
};

void AccessibilityTest::initTestCase()
{
    QLocale::setDefault(QLocale::c());
    // Under the window's own handler, which the first window installs.
    QAccessible::installUpdateHandler(&record);
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
}

void AccessibilityTest::hiddenKeyIsNeverTold_data()
{
    QTest::addColumn<Action>("action");
    // The most characters of the key that one event stands for.
    QTest::addColumn<qsizetype>("hidden");

    const qsizetype whole = kKey.size();
    QTest::newRow("typed") << Action(typeKey) << qsizetype(1);
    QTest::newRow("pasted") << Action([](WindowFixture&, QLineEdit& key) {
        QGuiApplication::clipboard()->setText(kKey);
        key.setFocus();
        QTest::keyClick(&key, Qt::Key_V, Qt::ControlModifier);
    }) << whole;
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
        QTest::newRow(mode) << Action([mode](WindowFixture& fixture, QLineEdit& key) {
            typeKey(fixture, key);
            fixture.child<QAction>(mode)->trigger();
        }) << whole;
    }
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
    QCOMPARE(key->echoMode(), QLineEdit::Password);
    g_heard.clear();

    action(fixture, *key);

    for (const Heard& heard : g_heard)
        QVERIFY2(keyCharactersIn(heard.text).isEmpty(),
            qPrintable(QStringLiteral("event %1 of %2 told \"%3\"")
                           .arg(int(heard.type))
                           .arg(heard.object->objectName(), heard.text)));
    // Told all the same, as so many hidden characters.
    QCOMPARE(longestHidden(key), hidden);

    // Nor does the field tell its text or its selection when asked.
    key->setText(kKey);
    key->selectAll();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(key);
    QVERIFY(accessible != nullptr && accessible->textInterface() != nullptr);
    QAccessibleTextInterface* text = accessible->textInterface();
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(end - start, int(kKey.size()));
    for (const QString& told : {accessible->text(QAccessible::Value), accessible->text(QAccessible::Name),
             text->text(0, text->characterCount()), text->text(start, end)})
        QVERIFY2(keyCharactersIn(told).isEmpty(), qPrintable(told));
    QVERIFY(accessible->state().passwordEdit);
}

void AccessibilityTest::shownKeyIsToldAsAnyText()
{
    WindowFixture fixture;
    fixture.open();
    auto* key = fixture.child<QLineEdit>("tkey");
    QCOMPARE(key->echoMode(), QLineEdit::Normal);
    typeKey(fixture, *key);
    QTest::mouseClick(fixture.child<QPushButton>("Command3"), Qt::LeftButton);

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
    QVERIFY2(cleared.contains(kKey), qPrintable(cleared));
    QCOMPARE(longestHidden(key), qsizetype(0));
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
