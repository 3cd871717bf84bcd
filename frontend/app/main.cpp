#include "platform/end_requests.h"
#include "platform/folder_claim.h"
#include "platform/folder_guardian.h"
#include "platform/memory_policy.h"
#include "platform/program_folder.h"
#include "platform/qt_platform.h"
#include "platform/window_system.h"
#include "window/dialogs.h"
#include "window/font_warm_up.h"
#include "window/main_window.h"
#include "window/program_icon.h"
#include "window/program_style.h"

#include <QApplication>
#include <QFileInfo>
#include <QScopeGuard>

#include <chrono>

int main(int argc, char* argv[])
{
    using namespace quillmark::frontend;
    returnLargeBlocksWhenFreed();
    // One window per program folder: a second start brings the first window
    // forward and ends, touching nothing in the folder. Where the claim
    // cannot be made at all, the window works without it.
    const QString folder = programFolder();
    const FolderClaim claim(folder);
    // Whatever ends the window, its guardian wipes the folder's files after
    // it: a copy of this process, made before any thread is.
    if (claim.state() != FolderClaim::State::HeldElsewhere)
        static_cast<void>(startFolderGuardian(folder, claim));
    FontWarmUp fonts;
    // The window is laid out in twips, a length on the screen: at 150 % it is
    // half as large again, as every other program there, and Qt draws its
    // text and pictures at the screen's own pixels. A rounded factor would
    // make it a third larger at 150 % or a fifth smaller at 125 %.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    chooseWindowSystem();
    QApplication application(argc, argv);
    // The font list is Qt's own work, which needs the application: it ends
    // before the application does, however early the program ends.
    const auto fontsEnded = qScopeGuard([&fonts] { fonts.wait(); });
    QtPlatform platform;
    if (claim.state() == FolderClaim::State::HeldElsewhere) {
        static_cast<void>(platform.bringForwardFolderWindow(claim.identity(), std::chrono::seconds(2)));
        return 0;
    }
    // Without locks, a window that answers for the folder owns it all the same.
    if (claim.state() == FolderClaim::State::Unavailable
        && platform.bringForwardFolderWindow(claim.identity(), std::chrono::milliseconds(0)))
        return 0;
    fonts.listFonts();
    useProgramStyle();
    QApplication::setApplicationName(QStringLiteral("Orvale Quillmark"));
    // The launcher entry is named after the program; desktops that take a
    // window's icon from its entry (Wayland's) find it by this name.
    QGuiApplication::setDesktopFileName(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    QtDialogs dialogs;
    MainWindow window(folder, platform, dialogs, MainWindow::Controls::WhenShown);
    // Whatever ends the program ends the window as Exit does: a signal or the
    // session's end at once, whatever dialog is open; the application asked
    // to quit (the session manager's quit) on its way out.
    EndRequests ends;
    QObject::connect(&ends, &EndRequests::endRequested, &window, [&window] {
        window.close();
        QCoreApplication::exit(0);
    });
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &window, &QWidget::close);
    window.show();
    keepWindowSystemChoiceToThisProgram();
    static_cast<void>(platform.markFolderWindow(window, claim.identity()));
    setProgramIconAfterFirstFrame(window);
    // The program ends when its last window closes, the about box included.
    const int exitCode = QApplication::exec();
    platform.unmarkFolderWindow(window, claim.identity());
    return exitCode;
}
