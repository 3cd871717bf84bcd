#include "window/program_icon.h"

#include "settings/placement.h"

#include <QApplication>
#include <QDir>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace quillmark::frontend {

QIcon programIcon()
{
    // Pictures rather than the scalable artwork: Qt draws SVG only with its
    // SVG module, which the window program does not need otherwise. Each
    // picture is taken at its own size.
    const QDir pictures(QStringLiteral(":/quillmark/icons"));
    QIcon icon;
    for (const QString& name : pictures.entryList({QStringLiteral("*.png")}, QDir::Files))
        icon.addFile(pictures.filePath(name));
    return icon;
}

void setProgramIconAfterFirstFrame(QWidget& window)
{
    // The exposure is handled, the frame painted, before the zero timer runs.
    whenExposed(
        window, [&window] { QTimer::singleShot(0, &window, [] { QApplication::setWindowIcon(programIcon()); }); });
}

} // namespace quillmark::frontend
