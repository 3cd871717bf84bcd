#include "window/notice_line.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace quillmark::frontend {

NoticeLine::NoticeLine(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAccessibleDescription(QStringLiteral("What the window has to say about the last thing done"));
    hide();
}

void NoticeLine::say(NoticeTopic topic, const QString& text)
{
    m_notices.removeIf([topic](const Notice& notice) { return notice.topic == topic; });
    if (!text.isEmpty())
        m_notices.append({topic, text});
    showLatest();
}

void NoticeLine::withdraw(NoticeTopic topic)
{
    say(topic, QString());
}

QString NoticeLine::said(NoticeTopic topic) const
{
    for (const Notice& notice : m_notices) {
        if (notice.topic == topic)
            return notice.text;
    }
    return {};
}

void NoticeLine::showLatest()
{
    const QString latest = m_notices.isEmpty() ? QString() : m_notices.last().text;
    if (latest == text())
        return;
    setText(latest);
    setVisible(!latest.isEmpty());
    fitToolTip();
    if (!latest.isEmpty()) {
        // A screen reader reads out a new alert; the name is the line's text.
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

QSize NoticeLine::sizeHint() const
{
    // As wide as it is placed: a longer text is elided, not cut.
    return {width(), fontMetrics().height()};
}

QSize NoticeLine::minimumSizeHint() const
{
    return sizeHint();
}

void NoticeLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(
        area, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

void NoticeLine::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fitToolTip();
}

void NoticeLine::fitToolTip()
{
    // Elided, the line has its whole text as its tooltip.
    setToolTip(fontMetrics().horizontalAdvance(text()) > contentsRect().width() ? text() : QString());
}

} // namespace quillmark::frontend
