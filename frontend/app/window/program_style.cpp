#include "window/program_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QWidget>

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
    // An engine works in device pixels; a QIcon asked at a ratio of 1 passes
    // the size on to its own engine as it is.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return pixmap(size, mode, state).size();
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

} // namespace quillmark::frontend
