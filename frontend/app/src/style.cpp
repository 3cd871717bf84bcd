#include "style.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIconEngine>
#include <QLabel>
#include <QPointer>
#include <QStringList>

#include <optional>

namespace quillmark::frontend {

namespace {

// A style's standard picture, asked of the style the first time it is drawn,
// measured or listed.
class DeferredStandardIcon final : public QIconEngine {
public:
    DeferredStandardIcon(const QStyle* style, QStyle::StandardPixmap picture, const QWidget* widget)
        : m_style(style), m_picture(picture), m_widget(widget)
    {
    }

    QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }

private:
    const QIcon& icon()
    {
        if (!m_icon)
            m_icon = m_style ? m_style->standardIcon(m_picture, nullptr, m_widget) : QIcon();
        return *m_icon;
    }

    QPointer<const QStyle> m_style;
    QStyle::StandardPixmap m_picture;
    QPointer<const QWidget> m_widget;
    std::optional<QIcon> m_icon;
};

} // namespace

ProgramStyle::ProgramStyle(const QString& key) : QProxyStyle(key)
{
}

QIcon ProgramStyle::standardIcon(StandardPixmap picture, const QStyleOption* option, const QWidget* widget) const
{
    if (option == nullptr
        && (picture == SP_ToolBarHorizontalExtensionButton || picture == SP_ToolBarVerticalExtensionButton))
        return QIcon(new DeferredStandardIcon(baseStyle(), picture, widget));
    return QProxyStyle::standardIcon(picture, option, widget);
}

void useProgramStyle()
{
    // The style Qt chose honours -style and QT_STYLE_OVERRIDE.
    QApplication::setStyle(new ProgramStyle(QApplication::style()->name()));
}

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
