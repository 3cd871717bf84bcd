// The yardsticks for the window program's start-up: an empty Qt main window and
// nothing else, no title, icon or settings of its own; and, given "text", the same
// window holding a label, a text box and a button, in the default font. The empty
// window never starts the font system, which any window with text must: the second
// shows what that costs.
//
//   frontend_empty_window WIDTH HEIGHT [text]
//
// Opens at WIDTH x HEIGHT pixels (the client area), the size the window
// program's window is measured at.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTextEdit>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QMainWindow window;
    if (arguments.value(3) == u"text") {
        auto* client = new QWidget(&window);
        window.setCentralWidget(client);
        (new QLabel(QStringLiteral("Message"), client))->move(10, 10);
        (new QTextEdit(client))->setGeometry(10, 40, 300, 100);
        (new QPushButton(QStringLiteral("Encode"), client))->move(10, 150);
    }
    window.resize(arguments.value(1).toInt(), arguments.value(2).toInt());
    window.show();
    return QApplication::exec();
}
