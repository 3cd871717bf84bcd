#include "quillmark/frontend/dialogs.h"
#include "quillmark/frontend/font_warm_up.h"
#include "quillmark/frontend/main_window.h"
#include "quillmark/frontend/memory_policy.h"
#include "quillmark/frontend/program_icon.h"
#include "quillmark/frontend/program_style.h"
#include "quillmark/frontend/qt_platform.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char* argv[])
{
    quillmark::frontend::returnLargeBlocksWhenFreed();
    quillmark::frontend::FontWarmUp fonts;
    QApplication application(argc, argv);
    fonts.listFonts();
    quillmark::frontend::useProgramStyle();
    QApplication::setApplicationName(QStringLiteral("Orvale Quillmark"));
    // The launcher entry is named after the program; desktops that take a
    // window's icon from its entry (Wayland's) find it by this name.
    QGuiApplication::setDesktopFileName(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    quillmark::frontend::QtPlatform platform;
    quillmark::frontend::QtDialogs dialogs;
    quillmark::frontend::MainWindow window(QCoreApplication::applicationDirPath(), platform, dialogs,
        quillmark::frontend::MainWindow::Controls::WhenShown);
    window.show();
    quillmark::frontend::setProgramIconAfterFirstFrame(window);
    // The program ends when its last window closes, the about box included.
    return QApplication::exec();
}
