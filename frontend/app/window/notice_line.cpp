#include "window/notice_line.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace quillmark::frontend {

namespace {

// The line to assistive technology: a notification whose name is its text.
class NoticeLineAccessible final : public QAccessibleWidget {
public:
    explicit NoticeLineAccessible(QLabel* line) : QAccessibleWidget(line, QAccessible::Notification) {}

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name)
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(type);
    }
};

QAccessibleInterface* noticeLineAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String(NoticeLine::staticMetaObject.className()))
        return nullptr;
    return new NoticeLineAccessible(static_cast<NoticeLine*>(object));
}

// Installed before a line is made: an interface asked for while it is being
// made would be a plain label's, and Qt keeps the first one.
QWidget* describedToAssistiveTechnology(QWidget* parent)
{
    QAccessible::installFactory(&noticeLineAccessible);
    return parent;
}

} // namespace

QString modeNotice(EngineMode mode)
{
    return mode == EngineMode::Encode
        ? QStringLiteral("Encode: the upper box takes the message, the lower box gets the numbers.")
        : QStringLiteral("Decode: the upper box takes the numbers, the lower box gets the message.");
}

NoticeLine::NoticeLine(QWidget* parent) : QLabel(describedToAssistiveTechnology(parent))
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

void NoticeLine::announce(NoticeTopic topic, const QString& text)
{
    say(topic, QAccessible::isActive() ? text : QString());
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
    const bool wasShown = isVisible();
    // Its name changes with the text.
    setText(latest);
    // A line that comes into view tells so as it is shown; one in view tells
    // it again, so that the new notice is announced as the first was.
    setVisible(!latest.isEmpty());
    if (wasShown && isVisible()) {
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
    fitToolTip();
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
