#include "window_requests.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace quillmark::frontend::detail {

bool sendWindowRequests()
{
    // Qt's X11 connection buffers requests and sends them when its event loop
    // is about to wait. Elsewhere (Wayland, offscreen) there is nothing to do.
    const auto* x11 = qGuiApp == nullptr ? nullptr : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return false;
    return xcb_flush(x11->connection()) > 0;
}

} // namespace quillmark::frontend::detail
