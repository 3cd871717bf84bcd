#include "window_parts.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace quillmark::frontend {

void Background::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(28, 36, 72));
    sky.setColorAt(0.5, QColor(16, 20, 44));
    sky.setColorAt(1, QColor(6, 6, 16));
    painter.fillRect(rect(), sky);
    painter.setPen(QPen(QColor(255, 255, 255, 18), 1));
    for (int y = 6; y < height(); y += 12)
        painter.drawLine(0, y, width(), y);
}

int BlankPasswordStyle::styleHint(
    StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    if (hint == SH_LineEdit_PasswordCharacter)
        return ' ';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QString caption(EngineMode mode)
{
    return mode == EngineMode::Encode ? QStringLiteral("Orvale Quillmark \u00B7 Encode")
                                      : QStringLiteral("Orvale Quillmark \u00B7 Decode");
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

QTextEdit* makeBox(QWidget* parent, const char* name, QRect geometry)
{
    auto* box = new QTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    box->setTabChangesFocus(true);
    return box;
}

QTimer* makeTimer(QObject* parent, const char* name, int interval)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    timer->setSingleShot(true);
    return timer;
}

} // namespace quillmark::frontend
