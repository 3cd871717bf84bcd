#include "window/about_box.h"

#include "platform/platform.h"
#include "settings/placement.h"
#include "settings/units.h"
#include "window/program_icon.h"
#include "window/style.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QTimer>

namespace quillmark::frontend {

namespace {

constexpr int kLifetime = 4000; // milliseconds
const char* const kWebAddress = "www.orvale.example";

// To assistive technology the box is a notification, which a screen reader
// announces as it shows: it opens without the focus (so it never gets the
// announcement of a window that becomes active) and closes by itself.
QAccessibleInterface* aboutBoxAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String(AboutBox::staticMetaObject.className()))
        return nullptr;
    return new QAccessibleWidget(static_cast<AboutBox*>(object), QAccessible::Notification);
}

// Installed before a box is made: an interface asked for while it is being
// made would be a plain widget's, and Qt keeps the first one.
QWidget* describedToAssistiveTechnology(QWidget* parent)
{
    QAccessible::installFactory(&aboutBoxAccessible);
    return parent;
}

} // namespace

QPoint aboutBoxPosition(const QRect& area, QSize windowSize)
{
    return centredPosition(area, windowSize, HalfPixel::TowardZero);
}

AboutBox::AboutBox(Platform& platform)
    : QWidget(describedToAssistiveTechnology(nullptr),
        Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_platform(platform), m_typingGoesTo(QApplication::activeWindow())
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("About Orvale Quillmark"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A splash window would not keep the program running; this one does, so
    // that closing the main window ends the program only once the box closes.
    setAttribute(Qt::WA_QuitOnClose);
    // Typing in the main window goes on while the box is shown: it is not
    // activated, and (Wayland) takes no keyboard focus where it is made.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(twipsRect(0, 0, 4215, 1815).size());

    QFont title = font();
    title.setPointSizeF(13);
    title.setBold(true);
    m_a = makeLabel(this, "a", QStringLiteral("Orvale Quillmark"), title, QColor(255, 255, 192), {14, 14});
    QFont line = font();
    line.setPointSizeF(8);
    m_label1 = makeLabel(this, "Label1",
        QStringLiteral("Turns a message into numbers with a key,\n"
                       "and the numbers back into the message."),
        line, QColor(192, 192, 255), {14, 50});
    m_b = makeLabel(this, "b", QString::fromLatin1(kWebAddress), smallFont(), QColor(224, 224, 224),
        twipsRect(120, 1560, 1395, 165).topLeft());
    m_b->setAlignment(Qt::AlignCenter);
    for (QLabel* label : {m_a, m_label1, m_b})
        label->installEventFilter(this);
    m_b->setCursor(Qt::PointingHandCursor);
    // The address opens from the keyboard too, with Ctrl+O wherever the
    // keyboard is while the box is shown. `b` takes no focus: a compositor
    // that hands the box the keyboard anyway would give it to `b`, and an
    // Enter meant for the main window would open the browser.

    m_t1 = new QTimer(this);
    m_t1->setObjectName(QStringLiteral("t1"));
    m_t1->setSingleShot(true);
    m_t1->setInterval(kLifetime);
    connect(m_t1, &QTimer::timeout, this, &QWidget::close);

    // Esc closes the box wherever the keyboard is: shown without taking the
    // focus, the box rarely has it. A modal dialog of the program keeps Esc.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
    escape->setObjectName(QStringLiteral("escape"));
    escape->setContext(Qt::ApplicationShortcut);
    auto* open = new QShortcut(kOpenKeys, this, this, [this] { m_platform.openWebAddress(webAddress()); });
    open->setObjectName(QStringLiteral("open"));
    open->setContext(Qt::ApplicationShortcut);

    setWindowIcon(programIcon());
    nameForAccessibility();

    m_platform.setKeepOnTop(*this, true);
    // A new window, on the primary screen like every window the system opens.
    const QList<QRect> areas = m_platform.screenAreas();
    if (!areas.isEmpty())
        move(aboutBoxPosition(areas.first(), size()));
    m_t1->start();
}

void AboutBox::nameForAccessibility()
{
    setAccessibleName(windowTitle());
    setAccessibleDescription(QStringLiteral("Closes by itself after a few seconds, at a click or with Esc"));
    m_b->setAccessibleDescription(
        QStringLiteral("Opens the maker's web page in the browser: ") + kOpenKeys.toString(QKeySequence::NativeText));
}

QUrl AboutBox::webAddress() const
{
    return QUrl::fromUserInput(m_b->text());
}

bool AboutBox::event(QEvent* event)
{
    // Some compositors give every new window the keyboard whatever it asks
    // (weston, natively and through its Xwayland): keys that reach the box go
    // on to where the typing was, so that nothing typed while it is open is
    // lost. Esc, the box's own shortcut, is taken before.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (!key || m_typingGoesTo == nullptr)
        return QWidget::event(event);
    QWidget* target = m_typingGoesTo->focusWidget() != nullptr ? m_typingGoesTo->focusWidget() : m_typingGoesTo.data();
    const auto* typed = static_cast<const QKeyEvent*>(event);
    QKeyEvent passedOn(typed->type(), typed->key(), typed->modifiers(), typed->nativeScanCode(),
        typed->nativeVirtualKey(), typed->nativeModifiers(), typed->text(), typed->isAutoRepeat(),
        static_cast<quint16>(typed->count()));
    QCoreApplication::sendEvent(target, &passedOn);
    return true;
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if ((!press && !release) || (watched != m_a && watched != m_label1 && watched != m_b))
        return QWidget::eventFilter(watched, event);

    auto* label = static_cast<QLabel*>(watched);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool clicked
        = release && mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint());
    if (clicked && label == m_a)
        close();
    else if (clicked && label == m_b)
        m_platform.openWebAddress(webAddress());
    return true;
}

void AboutBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        close();
}

void AboutBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::black);
    QLinearGradient glow(0, 0, width(), height());
    glow.setColorAt(0, QColor(20, 28, 64));
    glow.setColorAt(1, QColor(0, 0, 0));
    painter.fillRect(rect().adjusted(2, 2, -2, -2), glow);
    painter.setPen(QPen(QColor(70, 80, 140), 1));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // A few rings, the numbers' circles.
    painter.setPen(QPen(QColor(60, 70, 130, 120), 2));
    for (int r = 20; r <= 80; r += 20)
        painter.drawEllipse(QPoint(width() - 40, height() - 30), r, r);
}

} // namespace quillmark::frontend
