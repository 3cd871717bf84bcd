#include "platform/qt_platform.h"

#include "platform/folder_channel.h"
#include "platform/folder_guardian.h"
#include "platform/system.h"

#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QLoggingCategory>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace quillmark::frontend {

namespace {

// Off unless asked for (QT_LOGGING_RULES="quillmark.folder.info=true"): what
// the window that owns the folder hears from other starts.
Q_LOGGING_CATEGORY(folderLog, "quillmark.folder", QtWarningMsg)

// setWindowFlags() hides a visible window and drops Qt::WA_QuitOnClose from
// some window types; callers expect a window to stay as it was otherwise.
void changeWindowFlags(QWidget& window, Qt::WindowFlags flags)
{
    if (window.windowFlags() == flags)
        return;
    const bool wasVisible = window.isVisible();
    const bool wasActive = window.isActiveWindow();
    const bool quitOnClose = window.testAttribute(Qt::WA_QuitOnClose);
    window.setWindowFlags(flags);
    window.setAttribute(Qt::WA_QuitOnClose, quitOnClose);
    if (wasVisible) {
        window.show();
        if (wasActive)
            window.activateWindow();
    }
}

constexpr Qt::WindowFlags kDecorationHints
    = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

// The entries whose removal takes effect through decoration hints and the size.
constexpr SystemMenuEntries kTrimmableEntries
    = SystemMenuEntry::Size | SystemMenuEntry::Minimize | SystemMenuEntry::Maximize | SystemMenuEntry::Close;

} // namespace

QtPlatform::QtPlatform() = default;

QtPlatform::~QtPlatform() = default;

bool QtPlatform::canKeepOnTop() const
{
    // Wayland leaves stacking to the compositor, and the offscreen and minimal
    // platforms have nothing to stack.
    const QString name = QGuiApplication::platformName();
    return name == u"xcb" || name == u"windows" || name == u"cocoa";
}

bool QtPlatform::setKeepOnTop(QWidget& window, bool onTop)
{
    // QWidget::setWindowFlags() would take the window off the screen, drop its
    // native surface and make it again: a flicker, an X window that outside
    // tools and the window manager lose, on some window managers a move. The widget only records the flag
    // here; its native window, if it has one yet, changes its stacking state
    // in place (on X11 the window manager's "above" state), and a window made
    // later starts with the flag.
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    window.overrideWindowFlags(flags);
    if (QWindow* handle = window.windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, onTop);
    return canKeepOnTop();
}

bool QtPlatform::knowsWindowPositions() const
{
    return !QGuiApplication::platformName().startsWith(u"wayland");
}

bool QtPlatform::trim_system_menu(QWidget& window, SystemMenuEntries entries)
{
    // Qt offers no window menu of its own; the entries map onto decoration
    // hints and the size policy of the window, which is the effect that binds.
    Qt::WindowFlags flags = window.windowFlags();
    if (!(flags & kDecorationHints))
        flags |= kDecorationHints;
    flags |= Qt::CustomizeWindowHint;
    if (entries.testFlag(SystemMenuEntry::Maximize))
        flags &= ~Qt::WindowMaximizeButtonHint;
    if (entries.testFlag(SystemMenuEntry::Minimize))
        flags &= ~Qt::WindowMinimizeButtonHint;
    if (entries.testFlag(SystemMenuEntry::Close))
        flags &= ~Qt::WindowCloseButtonHint;
    changeWindowFlags(window, flags);

    if (entries.testFlag(SystemMenuEntry::Size)) {
        // A layout keeps the window at its size hint even if the menu bar's
        // height changes later; a window without one keeps its current size.
        if (QLayout* layout = window.layout())
            layout->setSizeConstraint(QLayout::SetFixedSize);
        else
            window.setFixedSize(window.size());
    }
    return (entries & ~kTrimmableEntries) == SystemMenuEntries{};
}

bool QtPlatform::sendWindowRequests()
{
    return detail::sendWindowRequests();
}

std::unique_ptr<QProcess> QtPlatform::startProgram(const QString& path, const QString& workingFolder)
{
    if (!QFileInfo(path).isAbsolute())
        return nullptr;
    // No arguments and no shell: the path is the program itself.
    auto process = std::make_unique<QProcess>();
    process->setProgram(path);
    process->setWorkingDirectory(workingFolder);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    detail::startMinimisedAndUnfocused(*process);
    detail::endWithThisProcess(*process);
    process->start(QIODevice::NotOpen);
    // Waits for the program to be running (or not), never for its end.
    if (!process->waitForStarted())
        return nullptr;
    // Ended by the folder's guardian should this process end first. The
    // program is this process's child, whose id no other process takes
    // before it has been collected here, on a later turn of the event loop.
    guardProgram(process->processId());
    return process;
}

bool QtPlatform::markFolderWindow(QWidget& window, const QString& identity)
{
    if (identity.isEmpty())
        return false;
    // Found by its channel on every window system, and by its mark where the
    // window system carries one (X11, Windows): a start from another
    // program's launcher, or of an older version, looks only for the mark.
    m_channel = std::make_unique<FolderChannel>(identity);
    QObject::connect(m_channel.get(), &FolderChannel::asked, &window, [&window](const QByteArray& token) {
        qCInfo(folderLog, "asked to come forward, %s an activation token", token.isEmpty() ? "without" : "with");
        detail::bringThisWindowForward(window, token);
    });
    const bool marked = detail::markFolderWindow(window, identity);
    return m_channel->isListening() || marked;
}

void QtPlatform::unmarkFolderWindow(QWidget& window, const QString& identity)
{
    m_channel.reset();
    if (!identity.isEmpty())
        detail::unmarkFolderWindow(window, identity);
}

bool QtPlatform::bringForwardFolderWindow(const QString& identity, std::chrono::milliseconds wait)
{
    if (identity.isEmpty())
        return false;
    // The window asked through its channel comes forward itself, with the
    // launcher's token; the search for its mark is for a window that does not
    // listen, on a window system that carries marks.
    const QByteArray token = launchActivationToken();
    const QDeadlineTimer deadline(wait);
    for (;;) {
        if (askFolderChannel(identity, token)
            || detail::bringForwardFolderWindow(identity, std::chrono::milliseconds(0)))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}

bool QtPlatform::clipboardIsBusy() const
{
    return detail::clipboardIsBusy();
}

bool QtPlatform::openWebAddress(const QUrl& address)
{
    return QDesktopServices::openUrl(address);
}

QList<QRect> QtPlatform::screenAreas() const
{
    QList<QRect> areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr)
        return areas;
    areas.append(primary->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            areas.append(screen->availableGeometry());
    }
    return areas;
}

std::optional<int> QtPlatform::activeAnsiCodePage() const
{
    return detail::activeAnsiCodePage();
}

} // namespace quillmark::frontend
