#include "window/style.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QStringList>

namespace quillmark::frontend {

namespace {

class ColourKeeper final : public QObject {
public:
    ColourKeeper(QWidget& widget, QList<std::pair<QPalette::ColorRole, QColor>> roles)
        : QObject(&widget), m_widget(widget), m_roles(std::move(roles))
    {
        apply();
        widget.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_widget && event->type() == QEvent::PaletteChange)
            apply();
        return false;
    }

private:
    void apply()
    {
        // Setting the palette sends another PaletteChange, which finds the colours in place.
        QPalette palette = m_widget.palette();
        bool changed = false;
        for (const auto& [role, colour] : m_roles) {
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                if (palette.color(group, role) != colour || !palette.isBrushSet(group, role)) {
                    palette.setColor(group, role, colour);
                    changed = true;
                }
            }
        }
        if (changed)
            m_widget.setPalette(palette);
    }

    QWidget& m_widget;
    QList<std::pair<QPalette::ColorRole, QColor>> m_roles;
};

} // namespace

void keepColours(QWidget& widget, QList<std::pair<QPalette::ColorRole, QColor>> roles)
{
    new ColourKeeper(widget, std::move(roles));
}

namespace {

// The smallest size a label's font is made to fit the window's edge.
constexpr qreal kSmallestFittedPoints = 5;

} // namespace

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
    keepColours(*label, {{QPalette::WindowText, colour}});
    label->move(position);
    label->adjustSize();
    // A font standing in for the one the window was drawn for (a system
    // without "Small Fonts" falls back to one with taller letters) may put
    // the text's foot below the window's edge: such a font is made smaller
    // until the letters' ink is whole, the label's corner staying where it is.
    QFont fitted = font;
    const auto inkFits = [&] {
        const QFontMetrics metrics(fitted);
        const QRect ink = metrics.tightBoundingRect(text).translated(position.x(), position.y() + metrics.ascent());
        return parent == nullptr || ink.bottom() < parent->height();
    };
    while (!inkFits() && fitted.pointSizeF() > kSmallestFittedPoints) {
        fitted.setPointSizeF(fitted.pointSizeF() - 0.25);
        label->setFont(fitted);
        label->adjustSize();
    }
    return label;
}

} // namespace quillmark::frontend
