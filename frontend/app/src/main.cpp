#include "quillmark/frontend/dialogs.h"
#include "quillmark/frontend/main_window.h"
#include "quillmark/frontend/qt_platform.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvale Quillmark"));
    quillmark::frontend::QtPlatform platform;
    quillmark::frontend::QtDialogs dialogs;
    quillmark::frontend::MainWindow window(QCoreApplication::applicationDirPath(), platform, dialogs);
    window.show();
    // The program ends when its last window closes, the about box included.
    return QApplication::exec();
}
