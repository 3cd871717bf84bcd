// The yardstick for the window program's start-up: an empty Qt main window and
// nothing else, no title, icon or settings of its own.
//
//   frontend_empty_window WIDTH HEIGHT
//
// Opens at WIDTH x HEIGHT pixels (the client area), the size the window
// program's window is measured at.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QMainWindow window;
    window.resize(arguments.value(1).toInt(), arguments.value(2).toInt());
    window.show();
    return QApplication::exec();
}
