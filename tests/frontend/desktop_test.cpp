// The window on the desktop: where it goes on one screen or several, Always on
// Top without a new native window, what a screen reader announces, and text
// that stays whole with a large font, at 2x scale (the same program is run
// with QT_SCALE_FACTOR=2) and on a dark palette.

#include "test_support.h"

#include "settings/placement.h"
#include "settings/settings_file.h"
#include "window/about_box.h"
#include "window/program_icon.h"
#include "window/program_style.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include <climits>
#include <cmath>
#include <memory>
#include <optional>

using namespace quillmark::frontend;
using namespace quillmark::frontend::test;

using Areas = QList<QRect>;

namespace {

// Stands in a data row for "against the far edge of the screen", where the number depends on the
// frame's size, which the row can't know. INT_MIN can't be mistaken for a real edge, since the
// screens' coordinates are at most a few thousand.
constexpr int kFarEdge = INT_MIN;

// Looks an action up by object name, at any depth below the window. findChild() gives null for a
// name that doesn't exist, and the callers use the result unchecked, so a renamed action crashes
// the test instead of failing it.
QAction* item(MainWindow& window, const char* name)
{
    return window.findChild<QAction*>(QString::fromLatin1(name));
}

// The gaps between `frame` and the edges of `area` on each side differ by at
// most a pixel on both axes.
bool centredOn(const QRect& frame, const QRect& area)
{
    // QRect::right() and bottom() are one less than left + width and top + height. Both rectangles
    // have that same offset, so it cancels out in the differences below.
    const int left = frame.left() - area.left();
    const int right = area.right() - frame.right();
    const int top = frame.top() - area.top();
    const int bottom = area.bottom() - frame.bottom();
    // One pixel of slack is needed because an odd remainder can't be halved: a frame 491 wide in
    // an area 1024 wide leaves 533 pixels, 267 on one side and 266 on the other.
    return std::abs(left - right) <= 1 && std::abs(top - bottom) <= 1;
}

} // namespace

// Tests the placement functions with plain rectangles first, then the same rules through real
// windows, whose screens and saved positions come from the fixture. Qt Test calls a slot's "_data"
// partner first and then runs the slot once per row, so the names in QFETCH must match the columns
// in name and type.
class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test. The C locale keeps number formatting from depending on the
    // machine the test runs on.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void reachablePosition_data();
    void reachablePosition();
    void centredPosition_data();
    void centredPosition();
    void areaOf_data();
    void areaOf();
    void startPosition_data();
    void startPosition();

    void startUpBringsAnUnreachableWindowBack_data();
    void startUpBringsAnUnreachableWindowBack();
    void startUpKeepsAReachablePositionOnAnotherScreen();
    void firstStartCentresTheFrameOnAnOffsetScreen();

    void alwaysOnTopKeepsTheNativeWindowAndFocus();
    void alwaysOnTopOfferedOnlyWhereItWorks_data();
    void alwaysOnTopOfferedOnlyWhereItWorks();

    void programIconSizes();
    void programStyleDrawsTheStylesOwnPictures();
    void programIconAfterFirstFrame_data();
    void programIconAfterFirstFrame();
    void accessibleNames_data();
    void accessibleNames();
    void keyFieldLabelledByKey();
    void aboutBoxAccessibleNames();

    void textWholeAndLegible_data();
    void textWholeAndLegible();
};

// The rule in these rows: a frame stays where it is while some of its title bar lies on a screen,
// however little else does. Otherwise it moves the shortest way that brings it onto a screen.
void DesktopTest::reachablePosition_data()
{
    QTest::addColumn<Areas>("areas");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QPoint>("position");

    const Areas one{QRect(0, 0, 1024, 768)};
    // A wide primary screen and a shorter one on its right.
    const Areas two{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const QSize window(490, 340);

    // The first three rows stay put. In the second, just 24 pixels of the window's width (1000 to
    // 1024) are still on the screen, and that is enough to reach it.
    QTest::newRow("on the screen") << one << QRect(QPoint(100, 100), window) << QPoint(100, 100);
    QTest::newRow("mostly off the right edge") << one << QRect(QPoint(1000, 100), window) << QPoint(1000, 100);
    QTest::newRow("only the title bar's bottom on the screen")
        << one << QRect(QPoint(100, -20), window) << QPoint(100, -20);
    // With the row above this brackets the title bar's assumed height: at -20 part of the bar
    // still shows, at -24 none does. Only the top moves; the left edge, which was in range, is
    // kept.
    QTest::newRow("title bar just above the screen") << one << QRect(QPoint(100, -24), window) << QPoint(100, 0);
    // Pushed back, the frame ends flush with the edge it had passed: 768 - 340 = 428 here, and
    // 1024 - 490 = 534 in the next row.
    QTest::newRow("just below the screen") << one << QRect(QPoint(100, 768), window) << QPoint(100, 428);
    QTest::newRow("right of an unplugged screen") << one << QRect(QPoint(3000, 200), window) << QPoint(534, 200);
    QTest::newRow("far off, both ways") << one << QRect(QPoint(-40000, 90000), window) << QPoint(0, 428);
    // Coordinates this large must not overflow on the way to the answer; each axis is still
    // brought to its nearest end.
    QTest::newRow("at the end of the coordinate range")
        << one << QRect(QPoint(16777215, -16777215), window) << QPoint(534, 0);
    // Reaches below its screen (900 + 340 = 1240, past 1024) and stays all the same, since the
    // title bar is in view.
    QTest::newRow("on the second screen") << two << QRect(QPoint(2500, 900), window) << QPoint(2500, 900);
    QTest::newRow("below the shorter second screen: onto it")
        << two << QRect(QPoint(2500, 1030), window) << QPoint(2500, 684);
    // The screen ends at -200 + 1024 = 824, so the top becomes 824 - 340 = 484. A calculation that
    // took the origin as 0 would miss this.
    QTest::newRow("left of a screen whose origin is negative")
        << Areas{QRect(0, 0, 1920, 1080), QRect(-1280, -200, 1280, 1024)} << QRect(QPoint(-1000, 900), window)
        << QPoint(-1000, 484);
    QTest::newRow("title bar under a panel")
        << Areas{QRect(0, 32, 1024, 736)} << QRect(QPoint(100, 0), window) << QPoint(100, 32);
    // Where the frame can't fit, the top left corner wins, which keeps the title bar in view.
    QTest::newRow("window larger than the screen")
        << Areas{QRect(0, 0, 400, 300)} << QRect(QPoint(5000, 5000), window) << QPoint(0, 0);
    // With no screen to aim for, the position comes back unchanged.
    QTest::newRow("no screen") << Areas{} << QRect(QPoint(5000, 5000), window) << QPoint(5000, 5000);
}

void DesktopTest::reachablePosition()
{
    QFETCH(Areas, areas);
    QFETCH(QRect, frame);
    QFETCH(QPoint, position);
    // The namespace is spelled out because this slot has the function's name: inside the class the
    // bare name would find the slot itself. The same holds for the three slots that follow.
    QCOMPARE(quillmark::frontend::reachablePosition(areas, frame, kAssumedTitleBarHeight), position);
}

void DesktopTest::centredPosition_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QPoint>("position");

    // Half the area less half the frame, in twips, to the nearest pixel.
    QTest::newRow("1024 x 768") << QRect(0, 0, 1024, 768) << QSize(492, 354) << QPoint(266, 207);
    // 1024 - 491 = 533, half of which is 266.5 and becomes 267; 768 - 353 = 415 gives 207.5 and so
    // 208.
    QTest::newRow("odd differences round up") << QRect(0, 0, 1024, 768) << QSize(491, 353) << QPoint(267, 208);
    // The area's origin is added after halving: 1920 + (1280 - 492) / 2 = 2314.
    QTest::newRow("right of the primary screen") << QRect(1920, 0, 1280, 1024) << QSize(492, 354) << QPoint(2314, 335);
    QTest::newRow("left of and above the primary screen, under a panel")
        << QRect(-1280, -992, 1280, 992) << QSize(492, 354) << QPoint(-886, -673);
    // A negative remainder isn't clamped: (400 - 492) / 2 = -46, so the frame sticks out equally
    // on both sides. Bringing it within reach is the job of reachablePosition.
    QTest::newRow("frame larger than the area") << QRect(0, 0, 400, 300) << QSize(492, 354) << QPoint(-46, -27);
}

void DesktopTest::centredPosition()
{
    QFETCH(QRect, area);
    QFETCH(QSize, frame);
    QFETCH(QPoint, position);
    QCOMPARE(quillmark::frontend::centredPosition(area, frame, HalfPixel::AwayFromZero), position);
}

void DesktopTest::areaOf_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<int>("area");

    // The frame's centre decides first: 1800 + 245 = 2045 is past 1920, so this is the second
    // screen although the left edge is on the first.
    QTest::newRow("centre on the second") << QRect(1800, 100, 490, 340) << 1;
    // The centre (1745, 1170) is below both screens, so the larger overlap decides: 420 x 80
    // pixels on the first against 70 x 24 on the second.
    QTest::newRow("centre in no screen, mostly on the first") << QRect(1500, 1000, 490, 340) << 0;
    // No overlap at all, so distance decides: the second screen ends at 3200, 100 pixels to the
    // left of the frame.
    QTest::newRow("off every screen, nearest the second") << QRect(3300, 50, 490, 340) << 1;
    QTest::newRow("off every screen, nearest the first") << QRect(-900, 50, 490, 340) << 0;
}

void DesktopTest::areaOf()
{
    QFETCH(QRect, frame);
    QFETCH(int, area);
    const Areas areas{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    QCOMPARE(quillmark::frontend::areaOf(areas, frame), areas[area]);
}

// Saved edges are in twips, 15 to the pixel. dependsOnFrame is expected true where an edge was
// centred, left at its default or brought back, as the answer then changes with the frame's size,
// and false where two usable numbers settle the place.
void DesktopTest::startPosition_data()
{
    QTest::addColumn<QString>("left"); // the texts of `pos`
    QTest::addColumn<QString>("top");
    QTest::addColumn<Areas>("areas");
    QTest::addColumn<QRect>("frame"); // at the default position, centred on the primary screen
    QTest::addColumn<QRect>("framed"); // once framed; none when null
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<bool>("dependsOnFrame");

    const Areas one{QRect(0, 0, 1024, 768)};
    const Areas two{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    // These are the centred defaults for a 490 x 340 window: (1024 - 490) / 2 = 267 and (768 -
    // 340) / 2 = 214 on the single screen, 715 and 370 on the wide one.
    const QRect onOne(QPoint(267, 214), QSize(490, 340));
    const QRect onTwo(QPoint(715, 370), QSize(490, 340));
    const QSize framedSize(500, 370);

    QTest::newRow("nothing saved: centred on the primary screen")
        << ""
        << "" << two << onTwo << QRect() << QPoint(715, 370) << true;
    QTest::newRow("both edges") << "1500"
                                << "3000" << one << onOne << QRect() << QPoint(100, 200) << false;
    // 30000 twips are 2000 pixels, which is on the second screen, so the missing top is centred in
    // that screen's height: (1024 - 340) / 2 = 342, not the 370 of the primary screen.
    QTest::newRow("left only: centred on the screen it puts the window on")
        << "30000"
        << "" << two << onTwo << QRect() << QPoint(2000, 342) << true;
    // Text that is no number differs from no text: the left edge keeps the default 715 while the
    // top follows its number, 3000 / 15 = 200.
    QTest::newRow("an edge that is no number stays where it was")
        << "abc"
        << "3000" << two << onTwo << QRect() << QPoint(715, 200) << true;
    // 45000 and 60000 twips are 3000 and 4000 pixels, far beyond the screen, so both edges are
    // pulled back to 534 and 428.
    QTest::newRow("far off: brought back") << "45000"
                                           << "60000" << one << onOne << QRect() << QPoint(534, 428) << true;
    QTest::newRow("no screen") << ""
                               << "" << Areas{} << QRect(0, 0, 490, 340) << QRect() << QPoint(0, 0) << true;
    // The frame has grown from 490 x 340 to 500 x 370, so centring again gives (1024 - 500) / 2 =
    // 262 and (768 - 370) / 2 = 199.
    QTest::newRow("framed: the edges without a number centred with the frame")
        << ""
        << "abc" << one << onOne << QRect(QPoint(267, 214), framedSize) << QPoint(262, 199) << true;
    // Left at 534, 428, the larger frame would stick out by 10 and 30 pixels; it is pulled in to
    // 1024 - 500 = 524 and 768 - 370 = 398.
    QTest::newRow("framed: brought back wholly onto the screen")
        << "45000"
        << "60000" << one << onOne << QRect(QPoint(534, 428), framedSize) << QPoint(524, 398) << true;
    // The numbers ask for 100, 200, but the framed window stands at 110, 210 and is left there: a
    // place taken from numbers isn't corrected for the frame.
    QTest::newRow("framed: placed by numbers, left where framed")
        << "1500"
        << "3000" << one << onOne << QRect(QPoint(110, 210), framedSize) << QPoint(110, 210) << false;
}

void DesktopTest::startPosition()
{
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(Areas, areas);
    QFETCH(QRect, frame);
    QFETCH(QRect, framed);
    QFETCH(QPoint, position);
    QFETCH(bool, dependsOnFrame);

    // The two flags say whether a text was there at all, which lets "abc" (present, but no number)
    // be told from an empty one.
    const SavedEdges saved{posNumber(left), posNumber(top), !left.isEmpty(), !top.isEmpty()};
    const StartPosition start = quillmark::frontend::startPosition(
        saved, areas, frame, framed.isNull() ? std::nullopt : std::optional<QRect>(framed));
    QCOMPARE(start.position, position);
    QCOMPARE(start.dependsOnFrame, dependsOnFrame);
}

void DesktopTest::startUpBringsAnUnreachableWindowBack_data()
{
    // In `pos` the top edge comes before the left one, the reverse of the columns here: " 4500
    // \r\n 37500 \r\n" is top 300, left 2500.
    QTest::addColumn<Areas>("areas");
    QTest::addColumn<QByteArray>("pos");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");

    // Edges in twips, 15 to the pixel. The window moves no further than onto
    // the screen: against the far edge (kFarEdge), or kept on an axis whose
    // edge was in range.
    QTest::newRow("far off the screen") << Areas{QRect(0, 0, 1024, 768)} << QByteArray(" 45000 \r\n 60000 \r\n")
                                        << kFarEdge << kFarEdge;
    QTest::newRow("on a screen since unplugged")
        << Areas{QRect(0, 0, 1920, 1080)} << QByteArray(" 4500 \r\n 37500 \r\n") << kFarEdge << 300;
    QTest::newRow("above a screen whose origin is not 0,0")
        << Areas{QRect(1920, 200, 1280, 1024)} << QByteArray("-1500 \r\n 37500 \r\n") << 2500 << 200;
}

void DesktopTest::startUpBringsAnUnreachableWindowBack()
{
    QFETCH(Areas, areas);
    QFETCH(QByteArray, pos);
    QFETCH(int, left);
    QFETCH(int, top);

    WindowFixture fixture;
    // Screens and file must be in place before the window is opened, since start-up is what reads
    // them.
    fixture.platform.screens = areas;
    QVERIFY(fixture.folder.write(QStringLiteral("pos"), pos));
    MainWindow& window = fixture.open(false);
    const QRect frame = window.frameGeometry();
    const QRect& area = areas.first();
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("frame at %1,%2").arg(frame.x()).arg(frame.y())));
    // The far edges are compared by right() and bottom(), so the test needs no knowledge of the
    // frame's size, which differs with font and style.
    if (left == kFarEdge)
        QCOMPARE(frame.right(), area.right());
    else
        QCOMPARE(frame.left(), left);
    if (top == kFarEdge)
        QCOMPARE(frame.bottom(), area.bottom());
    else
        QCOMPARE(frame.top(), top);
}

// Top 900 and left 2500 put the window partly below the second screen but with its title bar in
// reach, so neither start-up nor the save on closing may change the numbers.
void DesktopTest::startUpKeepsAReachablePositionOnAnotherScreen()
{
    WindowFixture fixture;
    fixture.platform.screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    QVERIFY(fixture.folder.write(QStringLiteral("pos"), " 13500 \r\n 37500 \r\n"));
    MainWindow& window = fixture.open();
    QCOMPARE(window.pos(), QPoint(2500, 900));
    fixture.close();
    QVERIFY(fixture.folder.read(QStringLiteral("pos")).startsWith(" 13500 \r\n 37500 \r\n"));
}

void DesktopTest::firstStartCentresTheFrameOnAnOffsetScreen()
{
    // The primary screen left of and above the other one, its top taken by a
    // panel; the window is centred on it once its frame is known.
    WindowFixture fixture;
    const QRect primary(-1280, -976, 1280, 952);
    fixture.platform.screens = {primary, QRect(0, 0, 1920, 1080)};
    MainWindow& window = fixture.open();
    // Makes sure the window system really added a frame. Without one, centring the bare window
    // would pass and prove nothing about the frame.
    QVERIFY(!window.windowHandle()->frameMargins().isNull());
    // Retried, because frame sizes arrive from the window system some time after the show, and the
    // correction can only follow them.
    QTRY_VERIFY2(centredOn(window.frameGeometry(), primary),
        qPrintable(QStringLiteral("frame at %1,%2 %3x%4")
                       .arg(window.frameGeometry().x())
                       .arg(window.frameGeometry().y())
                       .arg(window.frameGeometry().width())
                       .arg(window.frameGeometry().height())));
}

void DesktopTest::alwaysOnTopKeepsTheNativeWindowAndFocus()
{
    // The real platform layer: a new native window would be a new X window
    // that outside tools lose, and hiding and showing it a flicker.
    QtPlatform platform;
    FakeDialogs dialogs;
    ProgramFolder folder;
    // Declared after the platform, dialogs and folder it is given, so it is destroyed before them.
    MainWindow window(folder.path(), platform, dialogs);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* text3 = window.findChild<QTextEdit*>(QStringLiteral("Text3"));
    QTRY_COMPARE(QApplication::focusWidget(), text3);
    // Id and geometry are taken before the switch to compare with afterwards.
    // QWidget::setWindowFlags() would hide the window and could give it another id.
    const WId id = window.winId();
    const QRect geometry = window.geometry();
    // Installed on the widget and on its QWindow, so an event at either level is counted, and only
    // once the window is active, so that the first show doesn't count.
    WindowEventCount events;
    window.installEventFilter(&events);
    window.windowHandle()->installEventFilter(&events);

    // A fresh folder has no saved mark, so the first trigger turns it on and the second off. The
    // event count isn't reset between them: it must be 0 over both.
    for (const bool onTop : {true, false}) {
        item(window, "atop")->trigger();
        QCOMPARE(item(window, "atop")->isChecked(), onTop);
        // Read from the QWindow, which is what the window system is driven from; the menu's check
        // mark alone wouldn't show that anything happened.
        QCOMPARE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        QCOMPARE(window.winId(), id);
        QCOMPARE(events.count, 0);
        QCOMPARE(window.geometry(), geometry);
        QCOMPARE(QApplication::focusWidget(), text3);
        QCOMPARE(window.isActiveWindow(), true);
    }
}

void DesktopTest::alwaysOnTopOfferedOnlyWhereItWorks_data()
{
    QTest::addColumn<bool>("canKeepOnTop");
    QTest::newRow("window system keeps windows on top") << true;
    QTest::newRow("window system cannot") << false;
}

void DesktopTest::alwaysOnTopOfferedOnlyWhereItWorks()
{
    QFETCH(bool, canKeepOnTop);
    WindowFixture fixture;
    fixture.platform.keepOnTop = canKeepOnTop;
    // The mark expected below can come only from this file, as nothing in the test triggers the
    // action.
    QVERIFY(fixture.folder.write(QStringLiteral("pos"), " 300 \r\n 450 \r\n 1000 \r\n 0 \r\n 0 \r\n 1 \r\n"));
    MainWindow& window = fixture.open();

    QCOMPARE(item(window, "atop")->isVisible(), canKeepOnTop);
    // The mark is the user's choice, kept for a desktop that can honour it.
    QCOMPARE(item(window, "atop")->isChecked(), true);
    // Closing writes `pos` again. Comparing the whole file shows that a hidden menu item doesn't
    // cost the user the saved mark or the position.
    fixture.close();
    QCOMPARE(
        fixture.folder.read(QStringLiteral("pos")), QByteArray(" 300 \r\n 450 \r\n 1000 \r\n 0 \r\n 0 \r\n 1 \r\n"));
}

namespace {

// Every size built into the program, smallest first.
QList<QSize> sortedSizes(const QIcon& icon)
{
    QList<QSize> sizes = icon.availableSizes();
    // Comparing widths is enough to order the sizes, because the icon's pictures are square.
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    return sizes;
}

// The sizes Windows asks for at 100 %, 125 %, 150 % and 200 % (the title bar's
// 16, 20, 24, 32; the task bar's 32, 40, 48, 64), each drawn for its size.
const QList<QSize> kProgramIconSizes{QSize(16, 16), QSize(20, 20), QSize(24, 24), QSize(32, 32), QSize(40, 40),
    QSize(48, 48), QSize(64, 64), QSize(128, 128), QSize(256, 256)};

} // namespace

void DesktopTest::programStyleDrawsTheStylesOwnPictures()
{
    // The overflow buttons' pictures are read late; each, and a picture read at
    // once, is the style's own at every size and scale it is drawn at.
    const QString key = QApplication::style()->name();
    const ProgramStyle program(key);
    // A second instance of the same style, made by Qt alone, is the reference. The factory returns
    // null for a name it doesn't know, hence the check.
    const std::unique_ptr<QStyle> own(QStyleFactory::create(key));
    QVERIFY(own != nullptr);
    for (const QStyle::StandardPixmap picture : {QStyle::SP_ToolBarHorizontalExtensionButton,
             QStyle::SP_ToolBarVerticalExtensionButton, QStyle::SP_TitleBarCloseButton}) {
        const QIcon ours = program.standardIcon(picture, nullptr, nullptr);
        const QIcon theirs = own->standardIcon(picture, nullptr, nullptr);
        // Two null icons would compare equal throughout, so the reference must have a picture for
        // the comparisons to mean anything.
        QVERIFY(!theirs.isNull());
        QCOMPARE(ours.availableSizes(), theirs.availableSizes());
        for (const int side : {12, 16, 24, 32}) {
            for (const qreal scale : {1.0, 2.0}) {
                // The size an icon says it will draw at is used for layout before any picture is
                // read, so it is compared apart from the pixels.
                QCOMPARE(ours.actualSize(QSize(side, side)), theirs.actualSize(QSize(side, side)));
                QCOMPARE(
                    ours.pixmap(QSize(side, side), scale).toImage(), theirs.pixmap(QSize(side, side), scale).toImage());
            }
        }
        // The disabled look is compared on its own, since an icon may produce it by another route
        // than the normal one.
        QCOMPARE(ours.pixmap(QSize(16, 16), QIcon::Disabled).toImage(),
            theirs.pixmap(QSize(16, 16), QIcon::Disabled).toImage());
    }
}

void DesktopTest::programIconSizes()
{
    QCOMPARE(sortedSizes(programIcon()), kProgramIconSizes);
    // A listed size doesn't prove that its picture can be read, so one is actually drawn.
    QCOMPARE(programIcon().pixmap(QSize(48, 48)).isNull(), false);
}

void DesktopTest::programIconAfterFirstFrame_data()
{
    QTest::addColumn<bool>("shownFirst");
    // The program asks once its window is shown; either order gives the icon.
    QTest::newRow("asked after the show") << true;
    QTest::newRow("asked before the show") << false;
}

void DesktopTest::programIconAfterFirstFrame()
{
    QFETCH(bool, shownFirst);
    // The icon is set for the whole application and a window without its own falls back to it.
    // Cleared here and at the end, so that one row's icon can't make the next row pass.
    QApplication::setWindowIcon(QIcon());
    WindowFixture fixture;
    MainWindow& window = fixture.open(false);
    if (shownFirst)
        window.show();
    setProgramIconAfterFirstFrame(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window and its native window, which the window system reads, both
    // get every size.
    QTRY_COMPARE(sortedSizes(window.windowIcon()), kProgramIconSizes);
    QCOMPARE(sortedSizes(window.windowHandle()->icon()), kProgramIconSizes);
    fixture.close();
    QApplication::setWindowIcon(QIcon());
}

void DesktopTest::accessibleNames_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");

    QTest::newRow("upper box") << "Text3"
                               << "Input" << int(QAccessible::EditableText);
    QTest::newRow("lower box") << "Text1"
                               << "Result" << int(QAccessible::EditableText);
    QTest::newRow("key field") << "tkey"
                               << "Key" << int(QAccessible::EditableText);
    QTest::newRow("Clear All") << "Command3"
                               << "Clear All" << int(QAccessible::Button);
    QTest::newRow("Encode") << "Command2"
                            << "Encode" << int(QAccessible::Button);
    QTest::newRow("Decode") << "Command1"
                            << "Decode" << int(QAccessible::Button);
    QTest::newRow("label Key") << "Label3"
                               << "Key" << int(QAccessible::StaticText);
    QTest::newRow("label Orvale Productions") << "Label2"
                                              << "Orvale Productions" << int(QAccessible::StaticText);
}

// Asks for the interface a screen reader would get through Qt and compares what it says. Roles
// travel as int through the table.
void DesktopTest::accessibleNames()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(int, role);

    WindowFixture fixture;
    MainWindow& window = fixture.open();
    auto* widget = window.findChild<QWidget*>(control);
    QVERIFY(widget != nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(int(accessible->role()), role);
    // What the control is for, beyond its name; the labels are only text.
    if (role != int(QAccessible::StaticText))
        QVERIFY2(!accessible->text(QAccessible::Description).isEmpty(), qPrintable(control));
}

void DesktopTest::keyFieldLabelledByKey()
{
    WindowFixture fixture;
    MainWindow& window = fixture.open();
    auto* label = window.findChild<QLabel*>(QStringLiteral("Label3"));
    // The buddy link has two uses: the label's shortcut goes to the field, and Qt derives from it
    // the relation checked below.
    QCOMPARE(label->buddy(), window.findChild<QLineEdit*>(QStringLiteral("tkey")));
    QAccessibleInterface* key = QAccessible::queryAccessibleInterface(label->buddy());
    const auto labels = key->relations(QAccessible::Label);
    // Checked before labels[0] is read, since an empty list has no first element.
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels[0].first->object(), label);
}

void DesktopTest::aboutBoxAccessibleNames()
{
    WindowFixture fixture;
    MainWindow& window = fixture.open();
    item(window, "about")->trigger();
    // A QPointer turns null if the box is deleted meanwhile, where a plain pointer would dangle.
    QPointer<AboutBox> box = shownAboutBox();
    QVERIFY(box);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box.data());
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("About Orvale Quillmark"));
    QAccessibleInterface* address = QAccessible::queryAccessibleInterface(box->findChild<QLabel*>("b"));
    QCOMPARE(address->text(QAccessible::Name), QStringLiteral("www.orvale.example"));
    QCOMPARE(
        address->text(QAccessible::Description), QStringLiteral("Opens the maker's web page in the browser: Ctrl+O"));
}

void DesktopTest::textWholeAndLegible_data()
{
    // 0 means the desktop's own font is left as it is.
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("dark");

    QTest::newRow("desktop font") << 0 << false;
    QTest::newRow("large desktop font") << 16 << false;
    QTest::newRow("dark palette") << 0 << true;
    QTest::newRow("dark palette, large font") << 16 << true;
}

void DesktopTest::textWholeAndLegible()
{
    QFETCH(int, pointSize);
    QFETCH(bool, dark);

    const QFont desktopFont = QApplication::font();
    const QPalette desktopPalette = QApplication::palette();
    // A failed QVERIFY returns from the slot at once, so font and palette are put back by a guard;
    // otherwise one failing row would change the tests after it. The fixture, declared later, is
    // gone before the guard runs.
    const auto restore = qScopeGuard([&] {
        QApplication::setFont(desktopFont);
        QApplication::setPalette(desktopPalette);
    });
    if (pointSize > 0) {
        QFont large = desktopFont;
        large.setPointSize(pointSize);
        // Set before the window is opened, so the layout is worked out with this font from the
        // start.
        QApplication::setFont(large);
    }
    if (dark)
        QApplication::setPalette(darkPalette());

    WindowFixture fixture;
    MainWindow& window = fixture.open();
    auto* client = window.findChild<QWidget*>(QStringLiteral("client"));
    const QImage picture = client->grab().toImage();
    // The picture is in device pixels, widget geometry isn't: at 2x a label at (10, 200) has its
    // corner at pixel (20, 400).
    const qreal scale = picture.devicePixelRatio();
    // The picture behind a label, at the label's corner, where no glyph is.
    const auto behind = [&](const QWidget* widget) {
        return picture.pixelColor((QPointF(widget->geometry().topLeft()) * scale).toPoint());
    };

    QList<QWidget*> shown;
    for (QWidget* widget : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // isVisibleTo() leaves out controls the window hides in its present mode, which may
        // overlap those that replace them.
        if (widget->isVisibleTo(client))
            shown.append(widget);
    }
    // Guards the loop below, which would pass without checking anything if the list were empty or
    // short.
    QCOMPARE(shown.size(), 7); // two boxes, the key field, two buttons, two labels

    for (QWidget* widget : std::as_const(shown)) {
        const QByteArray name = widget->objectName().toLatin1();
        // A label's box may reach past the edge by the depth below the line
        // where its text has no ink; the ink itself must be whole.
        QRect drawn = widget->geometry();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            const QFontMetrics metrics(label->font());
            // tightBoundingRect() measures from the baseline, with what is above it negative.
            // Adding the label's y and the ascent moves it into the client's coordinates: with y
            // 300, ascent 12 and letters 9 high, the ink begins at 303.
            drawn = metrics.tightBoundingRect(label->text()).translated(label->x(), label->y() + metrics.ascent());
        }
        QVERIFY2(client->rect().contains(drawn), name);
        for (QWidget* other : std::as_const(shown)) {
            if (other != widget)
                QVERIFY2(!widget->geometry().intersects(other->geometry()),
                    name + " overlaps " + other->objectName().toLatin1());
        }
        const QFontMetrics metrics(widget->font());
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            // initFrom() copies the state, size and palette but not the text. The style then says
            // how much room its borders leave inside the button.
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            // TextShowMnemonic leaves the "&" of a shortcut out of the width, as the button does
            // when it draws the text.
            const QSize text = metrics.size(Qt::TextShowMnemonic, button->text());
            QVERIFY2(contents.width() >= text.width() && contents.height() >= text.height(), name);
            QVERIFY2(contrast(button->palette().color(QPalette::ButtonText), button->palette().color(QPalette::Button))
                    >= 4.5,
                name);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            QVERIFY2(
                label->width() >= label->sizeHint().width() && label->height() >= label->sizeHint().height(), name);
            // Compared with the colour actually painted behind the label, because a label normally
            // lets its parent's background show through.
            QVERIFY2(contrast(label->palette().color(QPalette::WindowText), behind(label)) >= 4.5, name);
        } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
            QStyleOptionFrame option;
            option.initFrom(field);
            // initFrom() doesn't set the frame's width. Left at 0, the style would take the frame
            // as having no thickness and report more room than the text gets.
            option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
            const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
            // Only the height matters here: a text wider than the field scrolls sideways.
            QVERIFY2(contents.height() >= metrics.height(), name);
            QVERIFY2(
                contrast(field->palette().color(QPalette::Text), field->palette().color(QPalette::Base)) >= 4.5, name);
        } else if (auto* box = qobject_cast<QTextEdit*>(widget)) {
            // One whole line must fit in the viewport, the part inside frame and scroll bars;
            // longer text scrolls.
            QVERIFY2(box->viewport()->height() >= metrics.height(), name);
            QVERIFY2(contrast(box->palette().color(QPalette::Text), box->palette().color(QPalette::Base)) >= 4.5, name);
        } else {
            // A new kind of control has to be given a check of its own above before this test
            // passes again.
            QFAIL(name + " is of a kind this test does not know");
        }
    }

    // Every menu's title on the menu bar, none pushed behind an overflow button.
    QMenuBar* menus = window.menuBar();
    for (QAction* menu : menus->actions()) {
        const QRect title = menus->actionGeometry(menu);
        // An action the bar doesn't lay out has an empty rectangle, which is therefore a failure
        // too.
        QVERIFY2(!title.isEmpty() && menus->rect().contains(title), qPrintable(menu->text()));
    }
    QVERIFY(contrast(menus->palette().color(QPalette::ButtonText), menus->palette().color(QPalette::Button)) >= 4.5);
}

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
