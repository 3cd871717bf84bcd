#include "quillmark/frontend/program_icon.h"

#include <QDir>
#include <QString>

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

} // namespace quillmark::frontend
