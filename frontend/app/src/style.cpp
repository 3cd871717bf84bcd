#include "style.h"

#include <QFontDatabase>
#include <QLabel>
#include <QStringList>

namespace quillmark::frontend {

QFont smallFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    // Named only where the system has it: a family it lacks sends the first
    // use of the font through the font system's whole fallback search, which
    // would be the costliest step of the window's start.
    const QString family = QStringLiteral("Small Fonts");
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        font.setFamilies(QStringList{family, font.family()});
    font.setPointSizeF(6.75);
    return font;
}

QLabel* makeLabel(
    QWidget* parent, const char* name, const QString& text, const QFont& font, const QColor& colour, QPoint position)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->move(position);
    label->adjustSize();
    return label;
}

} // namespace quillmark::frontend
