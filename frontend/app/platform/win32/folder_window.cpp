#include "platform/system.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QWidget>

#include <windows.h>

namespace quillmark::frontend::detail {

namespace {

// The window property that marks the owner of a program folder: its name
// holds the folder's identity, so that any process of the desktop can ask a
// window whether it is the one.
QString propertyName(const QString& identity)
{
    return QStringLiteral("Quillmark.ProgramFolder.") + identity;
}

const wchar_t* wide(const QString& text)
{
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

struct Search {
    const wchar_t* property;
    HWND found = nullptr;
};

BOOL CALLBACK visit(HWND window, LPARAM search)
{
    auto* s = reinterpret_cast<Search*>(search);
    if (GetPropW(window, s->property) == nullptr)
        return TRUE;
    s->found = window;
    return FALSE;
}

} // namespace

bool markFolderWindow(QWidget& window, const QString& identity)
{
    const QString name = propertyName(identity);
    return SetPropW(reinterpret_cast<HWND>(window.winId()), wide(name), reinterpret_cast<HANDLE>(1)) != 0;
}

void unmarkFolderWindow(QWidget& window, const QString& identity)
{
    // Windows asks that a window's properties go before the window does.
    if (!window.testAttribute(Qt::WA_WState_Created))
        return;
    const QString name = propertyName(identity);
    RemovePropW(reinterpret_cast<HWND>(window.winId()), wide(name));
}

bool bringForwardFolderWindow(const QString& identity, std::chrono::milliseconds wait)
{
    const QString name = propertyName(identity);
    Search search{wide(name)};
    const QDeadlineTimer deadline(wait);
    for (;;) {
        EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr)
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    const HWND window = search.found;
    // This process was started by the user and may take the foreground; it
    // passes that right on to the window's process, then uses it itself.
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    AllowSetForegroundWindow(process);
    ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
    BringWindowToTop(window);
    if (!SetForegroundWindow(window) || GetForegroundWindow() != window) {
        // Refused: the task bar entry flashes until the window is brought forward.
        FLASHWINFO flash{sizeof(FLASHWINFO), window, FLASHW_ALL | FLASHW_TIMERNOFG, 0, 0};
        FlashWindowEx(&flash);
    }
    return true;
}

void bringThisWindowForward(QWidget& window, const QByteArray&)
{
    // No channel calls for this here: a second start finds the window's mark.
    window.showNormal();
    window.raise();
    window.activateWindow();
}

} // namespace quillmark::frontend::detail
