#include "platform/system.h"

#include <QApplication>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <xcb/xcb.h>

namespace quillmark::frontend::detail {

namespace {

// The property of an X window that names the program folder it owns.
constexpr const char* kFolderProperty = "_QUILLMARK_PROGRAM_FOLDER";

// _NET_ACTIVE_WINDOW's source: a pager, that is the user's own request, which
// window managers honour where they refuse an application's.
constexpr std::uint32_t kSourcePager = 2;
constexpr std::uint32_t kStateAdd = 1;

struct Free {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, Free>;

xcb_connection_t* connection()
{
    // Qt's own connection; none where Qt does not talk to an X server.
    const auto* x11 = qGuiApp == nullptr ? nullptr : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->connection();
}

xcb_atom_t atom(xcb_connection_t* x, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

Reply<xcb_get_property_reply_t> property(xcb_connection_t* x, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    return Reply<xcb_get_property_reply_t>(
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, name, type, 0, 16384), nullptr));
}

template <typename T> std::vector<T> values(const Reply<xcb_get_property_reply_t>& reply)
{
    if (!reply || reply->format != sizeof(T) * 8)
        return {};
    const auto* first = static_cast<const T*>(xcb_get_property_value(reply.get()));
    const auto bytes = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
    return std::vector<T>(first, first + bytes / sizeof(T));
}

// The windows a person sees as the desktop's windows: the window manager's
// list of those it manages, or without one the children of the root.
std::vector<xcb_window_t> topLevelWindows(xcb_connection_t* x, xcb_window_t root)
{
    std::vector<xcb_window_t> windows
        = values<xcb_window_t>(property(x, root, atom(x, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW));
    if (!windows.empty())
        return windows;
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr));
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return std::vector<xcb_window_t>(
        children, children + static_cast<std::size_t>(xcb_query_tree_children_length(tree.get())));
}

void sendToWindowManager(xcb_connection_t* x, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
    std::initializer_list<std::uint32_t> data)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    std::size_t i = 0;
    for (std::uint32_t value : data)
        message.data.data32[i++] = value;
    xcb_send_event(x, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&message));
}

bool windowManagerSupports(xcb_connection_t* x, xcb_window_t root, xcb_atom_t request)
{
    for (xcb_atom_t supported : values<xcb_atom_t>(property(x, root, atom(x, "_NET_SUPPORTED"), XCB_ATOM_ATOM))) {
        if (supported == request)
            return true;
    }
    return false;
}

xcb_window_t activeWindow(xcb_connection_t* x, xcb_window_t root, xcb_atom_t activeAtom)
{
    const std::vector<xcb_window_t> active = values<xcb_window_t>(property(x, root, activeAtom, XCB_ATOM_WINDOW));
    return active.empty() ? xcb_window_t{XCB_WINDOW_NONE} : active.front();
}

void bringForward(xcb_connection_t* x, xcb_window_t root, xcb_window_t window)
{
    const xcb_atom_t activeAtom = atom(x, "_NET_ACTIVE_WINDOW");
    if (!windowManagerSupports(x, root, activeAtom)) {
        // No window manager to ask: the window is mapped, raised and given the focus directly.
        xcb_map_window(x, window);
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(x, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_set_input_focus(x, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_flush(x);
        return;
    }
    // The activation request shows a minimised window, raises it and gives
    // it the focus, as a click on its task bar entry does.
    sendToWindowManager(x, root, window, activeAtom, {kSourcePager, XCB_CURRENT_TIME, XCB_WINDOW_NONE});
    xcb_flush(x);
    const QDeadlineTimer settled(std::chrono::milliseconds(1000));
    while (activeWindow(x, root, activeAtom) != window) {
        if (settled.hasExpired()) {
            // Refused (focus stealing prevention): the window asks for attention instead.
            sendToWindowManager(x, root, window, atom(x, "_NET_WM_STATE"),
                {kStateAdd, atom(x, "_NET_WM_STATE_DEMANDS_ATTENTION"), XCB_ATOM_NONE, kSourcePager});
            xcb_flush(x);
            return;
        }
        QThread::msleep(20);
    }
}

// Tells the launcher that the start which gave `startupId` is complete: it
// shows no window of its own, and the launcher's busy pointer would otherwise
// stay until it gives up. An id that would need quoting is left alone.
void endStartupNotification(xcb_connection_t* x, xcb_window_t root, xcb_window_t window, const QByteArray& startupId)
{
    if (startupId.isEmpty() || startupId.contains('"') || startupId.contains('\\'))
        return;
    // The message, its terminating zero included, in pieces of 20 bytes.
    const QByteArray message = QByteArrayLiteral("remove: ID=") + startupId + '\0';
    const xcb_atom_t first = atom(x, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t next = atom(x, "_NET_STARTUP_INFO");
    for (qsizetype at = 0; at < message.size(); at += 20) {
        xcb_client_message_event_t piece{};
        piece.response_type = XCB_CLIENT_MESSAGE;
        piece.format = 8;
        piece.window = window;
        piece.type = at == 0 ? first : next;
        std::memcpy(piece.data.data8, message.constData() + at,
            static_cast<std::size_t>(std::min<qsizetype>(20, message.size() - at)));
        xcb_send_event(x, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&piece));
    }
    xcb_flush(x);
}

} // namespace

bool markFolderWindow(QWidget& window, const QString& identity)
{
    xcb_connection_t* x = connection();
    if (x == nullptr)
        return false;
    const QByteArray value = identity.toUtf8();
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), atom(x, kFolderProperty),
        atom(x, "UTF8_STRING"), 8, static_cast<std::uint32_t>(value.size()), value.constData());
    xcb_flush(x);
    return true;
}

void unmarkFolderWindow(QWidget& window, const QString&)
{
    xcb_connection_t* x = connection();
    if (x == nullptr || !window.testAttribute(Qt::WA_WState_Created))
        return;
    xcb_delete_property(x, static_cast<xcb_window_t>(window.winId()), atom(x, kFolderProperty));
    xcb_flush(x);
}

bool bringForwardFolderWindow(const QString& identity, std::chrono::milliseconds wait)
{
    xcb_connection_t* x = connection();
    if (x == nullptr)
        return false;
    const QByteArray mark = identity.toUtf8();
    const xcb_atom_t folderAtom = atom(x, kFolderProperty);
    const QDeadlineTimer deadline(wait);
    for (;;) {
        for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(x)); roots.rem > 0; xcb_screen_next(&roots)) {
            const xcb_window_t root = roots.data->root;
            for (xcb_window_t window : topLevelWindows(x, root)) {
                const std::vector<char> value = values<char>(property(x, window, folderAtom, XCB_ATOM_ANY));
                if (QByteArrayView(value.data(), static_cast<qsizetype>(value.size())) == mark) {
                    bringForward(x, root, window);
                    return true;
                }
            }
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}

void bringThisWindowForward(QWidget& window, const QByteArray& activationToken)
{
    if (xcb_connection_t* x = connection()) {
        // Asked as for another process's window, the way window managers honour.
        const auto id = static_cast<xcb_window_t>(window.winId());
        const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x, xcb_query_tree(x, id), nullptr));
        if (tree) {
            endStartupNotification(x, tree->root, id, activationToken);
            bringForward(x, tree->root, id);
        }
        return;
    }
    if (window.isMinimized())
        window.showNormal();
    else
        window.show();
    window.raise();
    // Qt's Wayland platform activates a window with the token the environment
    // holds; without one the compositor keeps the focus where it is.
    constexpr char kTokenVariable[] = "XDG_ACTIVATION_TOKEN";
    if (!activationToken.isEmpty())
        qputenv(kTokenVariable, activationToken);
    window.activateWindow();
    // Used or refused, it is no token for the programs this one starts later.
    qunsetenv(kTokenVariable);
    if (activationToken.isEmpty())
        QApplication::alert(&window);
}

} // namespace quillmark::frontend::detail
