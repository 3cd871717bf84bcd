#include "style.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QStringList>

namespace quillmark::frontend {

QFont smallFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    // The first family of these that the system has, by name: each one it
    // lacks (a desktop's theme may name a family that is not installed) would
    // send every first use of the font through the font system's whole
    // fallback search, the costliest step of the window's start.
    const QStringList families = QFontDatabase::families();
    for (const QString& family : {QStringLiteral("Small Fonts"), font.family(), QGuiApplication::font().family()}) {
        if (families.contains(family, Qt::CaseInsensitive)) {
            font.setFamily(family);
            break;
        }
    }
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
