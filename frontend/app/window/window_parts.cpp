#include "window/window_parts.h"

#include "boxes/box_feeding.h"
#include "platform/clipboard.h"
#include "quillmark/richtext/box_text.h"

#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTimer>

#include <memory>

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

// The feed goes first: it watches the box until its end.
TextBox::~TextBox() = default;

QVariant TextBox::loadResource(int, const QUrl&)
{
    // An empty but valid answer: a null one would have the document open the
    // named file itself.
    return QVariant(QByteArray());
}

bool TextBox::canInsertFromMimeData(const QMimeData* source) const
{
    return source != nullptr && source->hasText() && !source->text().isEmpty();
}

void TextBox::insertFromMimeData(const QMimeData* source)
{
    if (source == nullptr || !source->hasText())
        return;
    const QString text = source->text();
    // A long text goes in a slice at a time, without holding up the window.
    if (m_feed != nullptr && m_feed->take(text))
        return;
    // The box's own insertion, given nothing but the text: it keeps the undo
    // step and the cursor handling, and has no markup to read.
    QMimeData plain;
    plain.setText(text);
    QTextEdit::insertFromMimeData(&plain);
}

QMimeData* TextBox::createMimeDataFromSelection() const
{
    // Qt's own copy would take the box's blocks (a long result's blanks shown
    // as line ends), only what a result has shown so far, and no-break spaces
    // as blanks.
    const QTextCursor cursor = textCursor();
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    const CompactText text
        = m_feed != nullptr ? m_feed->textAt(from, to) : CompactText(richtext::boxText(*document(), from, to));
    // Data that shares the result's own text, as the clipboard's does when a job hands it on.
    const bool secret = m_holdsSecret && m_holdsSecret();
    std::unique_ptr<QMimeData> copy = clipboardData(text, secret, systemClipboardConventions());
    // A formatted result keeps its looks for the programs that take them.
    if (m_feed != nullptr && m_feed->showsRichText())
        copy->setHtml(QTextDocumentFragment(cursor).toHtml());
    return copy.release();
}

QString caption(EngineMode mode)
{
    QString title = QString::fromUtf16(kApplicationTitle);
    title += mode == EngineMode::Encode ? u" \u00B7 Encode" : u" \u00B7 Decode";
    return title;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

TextBox* makeBox(QWidget* parent, const char* name, QRect geometry)
{
    auto* box = new TextBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    box->setAcceptRichText(false);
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
