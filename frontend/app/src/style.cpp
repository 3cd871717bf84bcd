#include "style.h"

#include <QFontDatabase>
#include <QStringList>

namespace quillmark::frontend {

QFont smallFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    font.setFamilies(QStringList{QStringLiteral("Small Fonts"), font.family()});
    font.setPointSizeF(6.75);
    return font;
}

} // namespace quillmark::frontend
