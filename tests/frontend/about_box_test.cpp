// The about box: placement, labels, clicks, its own end after four seconds,
// and the program's end once its last window, the box included, has closed.

#include "test_support.h"

#include "window/about_box.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using namespace quillmark::frontend;
using namespace quillmark::frontend::test;

namespace {

// Goes through the window's own action, as the menu would. The QPointer turns null once the box is
// deleted, which is how the tests tell a box that is gone from one that is merely hidden.
QPointer<AboutBox> openAbout(WindowFixture& fixture)
{
    fixture.window().findChild<QAction*>(QStringLiteral("about"))->trigger();
    return shownAboutBox();
}

// Finds the box's timer by object name. The box is dereferenced, so callers must ask before it
// closes.
QTimer* t1(AboutBox* box)
{
    return box->findChild<QTimer*>(QStringLiteral("t1"));
}

} // namespace

// QtTest runs the private slots in the order declared here and takes the rows of a test from the
// slot of the same name ending in _data. Apart from position(), which needs no window, each test
// opens a fixture of its own.
class AboutBoxTest : public QObject {
    Q_OBJECT

private slots:
    // A fixed locale keeps the machine's language settings out of the results.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void position_data();
    void position();
    void opensTopmostAndCentred();
    void opensOnThePrimaryScreen();
    void labels();
    void clicks_data();
    void clicks();
    void escapeCloses_data();
    void escapeCloses();
    void typingGivenToTheBoxGoesOnInTheWindow();
    void escapeInAModalDialogIsTheDialogs();
    void closesByItself();
    void aboutAgainBringsItForwardWithoutRestarting();
    void programEndsWhenTheBoxClosesAfterTheMainWindow();
};

void AboutBoxTest::position_data()
{
    // With 15 twips to the pixel, the first row runs: (1024 - 281) * 15 = 11145, halved to 5572,
    // which is 371 whole pixels; (768 - 121) * 15 = 9705, halved to 4852, which is 323.
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("position");

    // (area - window) in twips, halved with the remainder dropped, in pixels,
    // from the area's origin.
    QTest::newRow("1024 x 768") << QRect(0, 0, 1024, 768) << QPoint(371, 323); // 5572 / 4852 twips
    QTest::newRow("even differences") << QRect(0, 0, 1001, 701) << QPoint(360, 290);
    QTest::newRow("1920 x 1080") << QRect(0, 0, 1920, 1080) << QPoint(819, 479);
    // Negative differences are cut towards zero: 200 - 281 = -81 gives -40, where rounding down
    // would give -41. Likewise -21 gives -10.
    QTest::newRow("screen smaller than the box") << QRect(0, 0, 200, 100) << QPoint(-40, -10);
    QTest::newRow("right of the primary, below a panel") << QRect(1920, 32, 1024, 736) << QPoint(2291, 339);
    // The origin is added after the halving: -1280 + 499 = -781 and -1024 + 451 = -573.
    QTest::newRow("left of and above the primary") << QRect(-1280, -1024, 1280, 1024) << QPoint(-781, -573);
}

void AboutBoxTest::position()
{
    QFETCH(QRect, area);
    QFETCH(QPoint, position);
    QCOMPARE(aboutBoxPosition(area, QSize(281, 121)), position);
}

void AboutBoxTest::opensTopmostAndCentred()
{
    WindowFixture fixture;
    fixture.open();
    // Drops whatever opening the main window recorded, so that the single call counted below is
    // the box's.
    fixture.platform.onTopCalls.clear();
    QPointer<AboutBox> box = openAbout(fixture);
    QVERIFY(box);

    QCOMPARE(box->objectName(), QStringLiteral("Form2"));
    QCOMPARE(box->isVisible(), true);
    QCOMPARE(box->size(), QSize(281, 121));
    QCOMPARE(box->pos(), QPoint(371, 323));
    QCOMPARE(box->windowFlags().testFlag(Qt::FramelessWindowHint), true);
    QCOMPARE(fixture.platform.onTopCalls.size(), 1);
    QCOMPARE(fixture.platform.onTopCalls[0].window, QStringLiteral("Form2"));
    QCOMPARE(fixture.platform.onTopCalls[0].onTop, true);
    // Modeless: the main window still takes input.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // Only the timer's settings are checked here; closesByItself() covers what its tick does.
    QCOMPARE(t1(box)->interval(), 4000);
    QCOMPARE(t1(box)->isActive(), true);
    QCOMPARE(t1(box)->isSingleShot(), true);
}

void AboutBoxTest::opensOnThePrimaryScreen()
{
    WindowFixture fixture;
    // The primary screen, first, left of and above the other one.
    fixture.platform.screens = {QRect(-1280, -1024, 1280, 1024), QRect(0, 0, 1024, 768)};
    // The screens are replaced before the window opens, so that both window and box see the new
    // layout. The expected position is the one position_data() gives for the same area.
    fixture.open();
    QPointer<AboutBox> box = openAbout(fixture);
    QCOMPARE(box->pos(), QPoint(-781, -573));
    QVERIFY(box->windowIcon().availableSizes().contains(QSize(32, 32)));
}

void AboutBoxTest::labels()
{
    WindowFixture fixture;
    fixture.open();
    QPointer<AboutBox> box = openAbout(fixture);
    for (const char* name : {"a", "Label1", "b"})
        QVERIFY2(box->findChild<QLabel*>(QString::fromLatin1(name)) != nullptr, name);
    auto* b = box->findChild<QLabel*>(QStringLiteral("b"));
    QCOMPARE(b->pos(), QPoint(8, 104));
    QCOMPARE(b->palette().color(QPalette::WindowText), QColor(224, 224, 224));
    QCOMPARE(b->font().pointSizeF(), 6.75);
    // The label is exactly as large as its text needs, so the space beside the address still
    // belongs to the background.
    QCOMPARE(b->size(), b->sizeHint());
    QCOMPARE(b->text(), QStringLiteral("www.orvale.example"));
    QCOMPARE(box->webAddress(), QUrl(QStringLiteral("http://www.orvale.example")));
}

void AboutBoxTest::clicks_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("addressesOpened");

    // Three outcomes are told apart: the box closes, nothing happens, or the address opens while
    // the box stays.
    QTest::newRow("background") << "" << true << 0;
    QTest::newRow("a") << "a" << true << 0;
    QTest::newRow("Label1") << "Label1" << false << 0;
    QTest::newRow("b") << "b" << false << 1;
}

void AboutBoxTest::clicks()
{
    QFETCH(QString, target);
    QFETCH(bool, closes);
    QFETCH(int, addressesOpened);

    WindowFixture fixture;
    fixture.open();
    QPointer<AboutBox> box = openAbout(fixture);
    // The cast gives both branches of the conditional one common type, QWidget*.
    QWidget* widget = target.isEmpty() ? static_cast<QWidget*>(box.data()) : box->findChild<QLabel*>(target);
    QVERIFY(widget != nullptr);
    // The background: a corner no label covers.
    const QPoint where = target.isEmpty() ? QPoint(270, 110) : widget->rect().center();
    // Guards the background row: were a label to grow over this corner, the click would test that
    // label instead.
    QCOMPARE(box->childAt(QPoint(270, 110)), nullptr);

    QTest::mouseClick(widget, Qt::LeftButton, {}, where);

    // Closing has to end in deletion, which may take a further turn of the event loop; QTRY_VERIFY
    // keeps events running until then.
    if (closes)
        QTRY_VERIFY(box.isNull());
    else
        QCOMPARE(box->isVisible(), true);
    // Checked in the closing rows too, so a click that closes the box must not open the address as
    // well.
    QCOMPARE(fixture.platform.openedAddresses.size(), addressesOpened);
    if (addressesOpened > 0)
        QCOMPARE(fixture.platform.openedAddresses[0], QUrl(QStringLiteral("http://www.orvale.example")));
}

void AboutBoxTest::escapeCloses_data()
{
    QTest::addColumn<QString>("where");
    // Shown without taking the focus, the box sees a key only when the user
    // has gone to it; Esc works from the main window as well.
    QTest::newRow("in the about box") << "Form2";
    QTest::newRow("in the main window's upper box") << "Text3";
    QTest::newRow("in the key field") << "tkey";
}

void AboutBoxTest::escapeCloses()
{
    QFETCH(QString, where);
    WindowFixture fixture;
    fixture.open();
    QPointer<AboutBox> box = openAbout(fixture);
    // The box is not among the main window's children, so it cannot be looked up there like the
    // other two targets.
    QWidget* target
        = where == u"Form2" ? static_cast<QWidget*>(box.data()) : fixture.window().findChild<QWidget*>(where);
    target->activateWindow();
    target->setFocus();
    // Activation is granted by the window system some time after the request, so the key is held
    // back until it has arrived.
    QVERIFY(QTest::qWaitForWindowActive(target->window()));

    QTest::keyClick(target, Qt::Key_Escape);

    QTRY_VERIFY(box.isNull());
    QCOMPARE(fixture.window().isVisible(), true);
}

// Where the window system gives the box the keyboard all the same (weston
// does), typing goes on where it was: text into the upper box, Tab on to the
// key field, Enter there starts the job.
void AboutBoxTest::typingGivenToTheBoxGoesOnInTheWindow()
{
    WindowFixture fixture;
    fixture.open();
    auto* text3 = fixture.child<QTextEdit>("Text3");
    // The focus is set before the box opens, since this is the place where typing has to go on.
    text3->setFocus();
    QPointer<AboutBox> box = openAbout(fixture);
    box->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(box));

    QTest::keyClicks(box, QStringLiteral("Hi"));
    QTest::keyClick(box, Qt::Key_Tab);
    QTest::keyClicks(box, QStringLiteral("kk"));
    QTest::keyClick(box, Qt::Key_Return);

    QCOMPARE(text3->toPlainText(), QStringLiteral("Hi"));
    QCOMPARE(fixture.child<QLineEdit>("tkey")->text(), QStringLiteral("kk"));
    QCOMPARE(fixture.platform.startedPrograms.size(), 1);
    // Neither the typing nor Enter may have closed the box; Esc, next, is still its own.
    QVERIFY(box);
    QTest::keyClick(box, Qt::Key_Escape);
    QTRY_VERIFY(box.isNull());
}

void AboutBoxTest::escapeInAModalDialogIsTheDialogs()
{
    WindowFixture fixture;
    fixture.open();
    QPointer<AboutBox> box = openAbout(fixture);
    QDialog dialog(&fixture.window());
    // exec() blocks, so the key press is queued first and runs inside the dialog's own event loop.
    QTimer::singleShot(0, &dialog, [&dialog] {
        // A failed QVERIFY leaves only this lambda. Esc is then never sent, and the later timer
        // ends the dialog.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    // Were Esc taken from the dialog, this ends it, as accepted.
    QTimer::singleShot(10000, &dialog, &QDialog::accept);

    // Rejected proves that Esc reached the dialog, as the fallback timer would give Accepted.
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(box.isNull(), false);
    QCOMPARE(box->isVisible(), true);
}

void AboutBoxTest::closesByItself()
{
    WindowFixture fixture;
    fixture.open();
    QPointer<AboutBox> box = openAbout(fixture);
    // The tick, brought forward.
    t1(box)->start(0);
    QTRY_VERIFY(box.isNull());
    QCOMPARE(shownAboutBox(), nullptr);
}

void AboutBoxTest::aboutAgainBringsItForwardWithoutRestarting()
{
    WindowFixture fixture;
    fixture.open();
    QPointer<AboutBox> box = openAbout(fixture);
    // Lets over 100 ms pass first, so that a restarted timer, back near 4000, would stand out from
    // the remaining time noted next.
    QTRY_VERIFY(t1(box)->remainingTime() < 3900);
    const int remaining = t1(box)->remainingTime();

    QTest::keyClick(fixture.child<QWidget>("Text3"), Qt::Key_A, Qt::ControlModifier);

    // The same object must still be the one shown; a second box in its place would fail here.
    QCOMPARE(shownAboutBox(), box.data());
    QCOMPARE(fixture.window().findChildren<AboutBox*>().size(), 0);
    QVERIFY(t1(box)->remainingTime() <= remaining);
    QCOMPARE(box->isVisible(), true);
}

void AboutBoxTest::programEndsWhenTheBoxClosesAfterTheMainWindow()
{
    WindowFixture fixture;
    MainWindow& window = fixture.open();
    QPointer<AboutBox> box = openAbout(fixture);
    // Shortens the wait but leaves enough of it for the main window to close while the box is
    // still open.
    t1(box)->setInterval(300);
    t1(box)->start();

    bool boxOpenWhenMainClosed = false;
    // Set by the timer's tick alone. If it stays false, the box went because the program was
    // quitting.
    bool boxTicked = false;
    bool gaveUp = false;
    // Quitting closes every window that is left; the box must have gone by itself.
    connect(t1(box), &QTimer::timeout, qApp, [&] { boxTicked = true; });
    // Queued so that the main window closes inside exec(), where the closing of the last window
    // can end the loop.
    QTimer::singleShot(0, &window, [&] {
        window.close();
        // Noted right after the close; the test for null covers a box that went along with the
        // window.
        boxOpenWhenMainClosed = box && box->isVisible();
    });
    QTimer safety;
    safety.setSingleShot(true);
    // Without this, a program that fails to end would hang the test. The flag tells this forced
    // end from the expected one.
    connect(&safety, &QTimer::timeout, qApp, [&] {
        gaveUp = true;
        QCoreApplication::quit();
    });
    safety.start(30000);
    // This holds for the whole application and is not reset here; the test is declared last.
    QApplication::setQuitOnLastWindowClosed(true);

    QApplication::exec();

    QCOMPARE(gaveUp, false);
    QCOMPARE(boxOpenWhenMainClosed, true);
    QCOMPARE(boxTicked, true);
    // Either state will do, because the loop may end before a closed box has been deleted.
    QVERIFY(box.isNull() || !box->isVisible());
}

QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
