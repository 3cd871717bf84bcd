#include "window/accessibility.h"

#include <QAccessible>
#include <QLineEdit>

namespace quillmark::frontend {

namespace {

// The handler that was installed before this file's, called with every event.
QAccessible::UpdateHandler g_previousHandler = nullptr;
bool g_installed = false;

void hidingHandler(QAccessibleEvent* event);

void passOn(QAccessibleEvent* event)
{
    if (g_previousHandler != nullptr) {
        g_previousHandler(event);
        return;
    }
    // Qt gives an event to the platform's bridge only while no handler is
    // installed; the window's thread is the only one that sends them.
    const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(current);
}

bool isHiddenField(const QObject* object)
{
    const auto* field = qobject_cast<const QLineEdit*>(object);
    return field != nullptr && field->echoMode() != QLineEdit::Normal;
}

// The event's own copy with its text hidden; the selection and cursor events
// carry positions alone, and go on as they are.
void passOnHidden(QAccessibleEvent* event)
{
    QObject* field = event->object();
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto* inserted = static_cast<const QAccessibleTextInsertEvent*>(event);
        QAccessibleTextInsertEvent hidden(
            field, inserted->changePosition(), hiddenText(inserted->textInserted().size()));
        hidden.setCursorPosition(inserted->cursorPosition());
        passOn(&hidden);
        return;
    }
    case QAccessible::TextRemoved: {
        const auto* removed = static_cast<const QAccessibleTextRemoveEvent*>(event);
        QAccessibleTextRemoveEvent hidden(field, removed->changePosition(), hiddenText(removed->textRemoved().size()));
        hidden.setCursorPosition(removed->cursorPosition());
        passOn(&hidden);
        return;
    }
    case QAccessible::TextUpdated: {
        const auto* updated = static_cast<const QAccessibleTextUpdateEvent*>(event);
        QAccessibleTextUpdateEvent hidden(field, updated->changePosition(), hiddenText(updated->textRemoved().size()),
            hiddenText(updated->textInserted().size()));
        hidden.setCursorPosition(updated->cursorPosition());
        passOn(&hidden);
        return;
    }
    case QAccessible::ValueChanged: {
        const auto* changed = static_cast<const QAccessibleValueChangeEvent*>(event);
        if (changed->value().typeId() != QMetaType::QString)
            break;
        QAccessibleValueChangeEvent hidden(field, hiddenText(changed->value().toString().size()));
        passOn(&hidden);
        return;
    }
    default:
        break;
    }
    passOn(event);
}

void hidingHandler(QAccessibleEvent* event)
{
    if (isHiddenField(event->object()))
        passOnHidden(event);
    else
        passOn(event);
}

} // namespace

QString hiddenText(qsizetype length)
{
    return QString(length, QChar(kHiddenCharacter));
}

void hideHiddenFieldsFromAssistiveTechnology()
{
    if (g_installed)
        return;
    g_installed = true;
    g_previousHandler = QAccessible::installUpdateHandler(&hidingHandler);
}

} // namespace quillmark::frontend
