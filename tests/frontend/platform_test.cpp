// The platform layer over Qt: what it does, and that it says what it cannot do.

#include "test_support.h"

#include "platform/window_system.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QWidget>
#include <QWindow>

using namespace quillmark::frontend;
using namespace quillmark::frontend::test;

// Runs the real QtPlatform and the window system functions against live widgets, processes, files
// and environment variables. Each test makes its own QtPlatform where it needs one, and the
// table-driven tests take their expected results from the _data slot of the same name. Several
// expectations describe Qt's offscreen platform, which has one screen and cannot keep a window on
// top. The environment is shared by the whole process, so the test that changes it puts it back.
class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void startProgramRefuses_data();
    void startProgramRefuses();
    void startProgramRunsInTheWorkingFolder();
    void offscreenCannotKeepOnTopAndSaysSo();
    void trim_data();
    void trim();
    void keepOnTopKeepsTheNativeWindow();
    void screenAreas();
#ifdef QUILLMARK_CLIPBOARD_HOLDER_FILE
    // Only Windows lets a program hold the clipboard; elsewhere there is
    // nothing that could make it busy.
    void clipboardBusyWhileAnotherProgramHoldsIt();
#endif
    void windowSystemChoice_data();
    void windowSystemChoice();
};

namespace {

// An environment variable's value; "(unset)" where it is not set.
QByteArray variable(const char* name)
{
    // The marker keeps a variable that is not set apart from one set to nothing, a difference the
    // DISPLAY rows depend on.
    return qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArrayLiteral("(unset)");
}

// The reverse of variable(): a value read there and written here restores the same state,
// including not set at all.
void setVariable(const char* name, const QByteArray& value)
{
    if (value == "(unset)")
        qunsetenv(name);
    else
        qputenv(name, value);
}

} // namespace

// The window system the program asks Qt for, from what the environment says
// and what the user chose; the user's choice is kept, and what the program
// set goes once the window is shown, for the programs it starts later.
void PlatformTest::windowSystemChoice_data()
{
    // The first three columns are the environment at the start, the next two what
    // chooseWindowSystem() leaves, and the last two what remains after
    // keepWindowSystemChoiceToThisProgram().
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("decoration");
    QTest::addColumn<QByteArray>("platformChosen");
    QTest::addColumn<QByteArray>("decorationChosen");
    QTest::addColumn<QByteArray>("platformAfter");
    QTest::addColumn<QByteArray>("decorationAfter");
    const QByteArray unset = "(unset)";
#ifdef Q_OS_WIN
    QTest::newRow("Windows: nothing changed") << QByteArray(":0") << unset << unset << unset << unset << unset << unset;
#else
    // Qt tries the platforms of such a list in order. Both variables were unset at the start, so
    // both are removed again afterwards.
    QTest::newRow("X programs run too: X first, Wayland without Qt's title bar")
        << QByteArray(":0") << unset << unset << QByteArray("xcb;wayland") << QByteArray("1") << unset << unset;
    // Without an X server the platform is left to Qt, but Qt's own Wayland title bar is still
    // turned off.
    QTest::newRow("no X server") << unset << unset << unset << unset << QByteArray("1") << unset << unset;
    QTest::newRow("an empty DISPLAY is none")
        << QByteArray() << unset << unset << unset << QByteArray("1") << unset << unset;
    // The user's platform survives both steps, while the decoration setting, which the program
    // added, is removed.
    QTest::newRow("the user chose Wayland")
        << QByteArray(":0") << QByteArray("wayland") << unset << QByteArray("wayland") << QByteArray("1")
        << QByteArray("wayland") << unset;
    // The user's 0 is neither overwritten with 1 nor removed. Each variable is judged on its own:
    // the platform list the program set does go.
    QTest::newRow("the user chose Qt's title bar")
        << QByteArray(":0") << unset << QByteArray("0") << QByteArray("xcb;wayland") << QByteArray("0") << unset
        << QByteArray("0");
#endif
}

void PlatformTest::windowSystemChoice()
{
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, decoration);
    QFETCH(QByteArray, platformChosen);
    QFETCH(QByteArray, decorationChosen);
    QFETCH(QByteArray, platformAfter);
    QFETCH(QByteArray, decorationAfter);
    const char* const names[] = {"DISPLAY", "QT_QPA_PLATFORM", "QT_WAYLAND_DISABLE_WINDOWDECORATION"};
    QByteArray saved[3];
    for (int i = 0; i < 3; ++i)
        saved[i] = variable(names[i]);
    // A failing QCOMPARE returns from the test at once, so restoring is left to a guard that runs
    // on every way out.
    const auto restore = qScopeGuard([&] {
        for (int i = 0; i < 3; ++i)
            setVariable(names[i], saved[i]);
    });
    setVariable("DISPLAY", display);
    setVariable("QT_QPA_PLATFORM", platform);
    setVariable("QT_WAYLAND_DISABLE_WINDOWDECORATION", decoration);

    // Order matters: the second call undoes only what this one set, so it has to come after it.
    chooseWindowSystem();
    QCOMPARE(variable("QT_QPA_PLATFORM"), platformChosen);
    QCOMPARE(variable("QT_WAYLAND_DISABLE_WINDOWDECORATION"), decorationChosen);
    keepWindowSystemChoiceToThisProgram();
    QCOMPARE(variable("QT_QPA_PLATFORM"), platformAfter);
    QCOMPARE(variable("QT_WAYLAND_DISABLE_WINDOWDECORATION"), decorationAfter);
}

#ifdef QUILLMARK_CLIPBOARD_HOLDER_FILE
void PlatformTest::clipboardBusyWhileAnotherProgramHoldsIt()
{
    QtPlatform platform;
    QCOMPARE(platform.clipboardIsBusy(), false);
    QProcess holder;
    holder.start(QString::fromUtf8(QUILLMARK_CLIPBOARD_HOLDER_FILE));
    // Waits until the holder reports that it has the clipboard; asking right after the start could
    // come too early.
    QVERIFY(holder.waitForReadyRead(20000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
    QCOMPARE(platform.clipboardIsBusy(), true);
    // Closing its input is the holder's signal to end. The clipboard is asked about again only
    // once the process is gone.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(20000));
    QCOMPARE(platform.clipboardIsBusy(), false);
}
#endif

void PlatformTest::startProgramRefuses_data()
{
    // Paths under the program folder are absolute on every platform.
    QTest::addColumn<QString>("path");
    // The program folder does not exist yet when the rows are made, so a row holds a path relative
    // to it and the test completes it.
    QTest::addColumn<bool>("underTheFolder");
    const QString engine = QString::fromLatin1(quillmark::kEngineFileName);
    // Refused for being relative, even though it is the engine's own file name.
    QTest::newRow("relative path") << engine << false;
    QTest::newRow("missing file") << QStringLiteral("missing/") + engine << true;
    QTest::newRow("a folder") << QString() << true;
}

void PlatformTest::startProgramRefuses()
{
    QFETCH(QString, path);
    QFETCH(bool, underTheFolder);
    QtPlatform platform;
    ProgramFolder folder;
    // An empty path stands for the folder itself, which exists but is no program.
    if (underTheFolder)
        path = path.isEmpty() ? folder.path() : folder.filePath(path);
    QCOMPARE(platform.startProgram(path, folder.path()), nullptr);
}

void PlatformTest::startProgramRunsInTheWorkingFolder()
{
    // The engine finds its files by bare name: only a start in the folder
    // gives it something to read.
    ProgramFolder folder;
    // Checked at once, as are the files below, so a failed preparation is not mistaken for an
    // engine that did not run.
    QVERIFY(folder.addEngine());
    QVERIFY(folder.write(QStringLiteral("key.ect"), " 0 \r\nk\r\n"));
    QVERIFY(folder.write(QStringLiteral("data.ect"), "A"));
    QtPlatform platform;
    // The path is absolute because relative ones are refused. The caller owns the process object
    // it gets back.
    const std::unique_ptr<QProcess> engine
        = platform.startProgram(folder.filePath(QString::fromLatin1(quillmark::kEngineFileName)), folder.path());
    QVERIFY(engine != nullptr);
    // The caller learns when the program has ended, and its work is done by then.
    QVERIFY(engine->waitForFinished(20000));
    // This result can only come about if the engine found both input files in the folder and wrote
    // its output beside them.
    QCOMPARE(folder.read(QStringLiteral("message.ect")), QByteArray("11115 "));
}

void PlatformTest::offscreenCannotKeepOnTopAndSaysSo()
{
    QtPlatform platform;
    QWidget window;
    QCOMPARE(platform.canKeepOnTop(), false);
    // False reports that the window will not really stay on top. The window flag is set all the
    // same, as keepOnTopKeepsTheNativeWindow() checks.
    QCOMPARE(platform.setKeepOnTop(window, true), false);
}

void PlatformTest::trim_data()
{
    QTest::addColumn<SystemMenuEntries>("entries");
    // True only if every entry asked for could be taken away. The last three columns say whether
    // the button is still there, not whether it was removed.
    QTest::addColumn<bool>("done");
    QTest::addColumn<bool>("fixedSize");
    QTest::addColumn<bool>("maximise");
    QTest::addColumn<bool>("minimise");
    QTest::addColumn<bool>("close");

    QTest::newRow("Size and Maximize") << (SystemMenuEntry::Size | SystemMenuEntry::Maximize) << true << true << false
                                       << true << true;
    // A single entry is wrapped because the column holds the flags type; joining two entries with
    // | already yields it.
    QTest::newRow("Close") << SystemMenuEntries(SystemMenuEntry::Close) << true << false << true << true << false;
    QTest::newRow("Minimize") << SystemMenuEntries(SystemMenuEntry::Minimize) << true << false << true << false << true;
    QTest::newRow("Move cannot be taken away")
        << SystemMenuEntries(SystemMenuEntry::Move) << false << false << true << true << true;
    // A partial success: Size is taken away although Restore cannot be, and the result is false.
    // The maximise button stays, since fixing the size alone does not remove it.
    QTest::newRow("Restore with Size") << (SystemMenuEntry::Restore | SystemMenuEntry::Size) << false << true << true
                                       << true << true;
}

void PlatformTest::trim()
{
    QFETCH(SystemMenuEntries, entries);
    QFETCH(bool, done);
    QFETCH(bool, fixedSize);
    QFETCH(bool, maximise);
    QFETCH(bool, minimise);
    QFETCH(bool, close);

    QtPlatform platform;
    QWidget window;
    // A size chosen here lets the last check show that fixing the size keeps the current one.
    window.resize(200, 100);
    QCOMPARE(platform.trim_system_menu(window, entries), done);
    QCOMPARE(window.minimumSize() == window.maximumSize(), fixedSize);
    QCOMPARE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint), maximise);
    QCOMPARE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint), minimise);
    QCOMPARE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint), close);
    QCOMPARE(window.size(), QSize(200, 100));
}

void PlatformTest::keepOnTopKeepsTheNativeWindow()
{
    // Outside tools and the window manager know a window by its native
    // window; changing the stacking must neither make a new one nor take the
    // window off the screen and put it back.
    QtPlatform platform;
    QWidget window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.move(40, 30);
    const WId id = window.winId();
    const QWindow* handle = window.windowHandle();
    // Installed after the window is shown and moved, so only events caused by changing the
    // stacking are counted. Both the widget and its native window are watched.
    WindowEventCount events;
    window.installEventFilter(&events);
    window.windowHandle()->installEventFilter(&events);

    for (const bool onTop : {true, false}) {
        // The result is ignored, as it is false on the offscreen platform; what counts is that the
        // flag changes and nothing else does.
        platform.setKeepOnTop(window, onTop);
        QCOMPARE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        // The flag must reach the QWindow as well as the widget, as the two keep separate copies.
        QCOMPARE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        QCOMPARE(window.windowHandle(), handle);
        QCOMPARE(window.winId(), id);
        QCOMPARE(window.isVisible(), true);
        QCOMPARE(window.pos(), QPoint(40, 30));
        QCOMPARE(window.size(), QSize(200, 100));
        // Never reset between the passes, so neither turning it on nor turning it off may cause a
        // counted event.
        QCOMPARE(events.count, 0);
    }
}

void PlatformTest::screenAreas()
{
    // The offscreen platform's one screen.
    QtPlatform platform;
    QCOMPARE(platform.screenAreas(), QList<QRect>{QRect(0, 0, 800, 800)});
}

QTEST_MAIN(PlatformTest)
#include "platform_test.moc"
