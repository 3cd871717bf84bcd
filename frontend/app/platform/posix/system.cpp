#include "platform/system.h"

#include <QGuiApplication>

#include <fontconfig/fontconfig.h>
#include <xcb/xcb.h>

namespace quillmark::frontend::detail {

bool clipboardIsBusy()
{
    // An X11 or Wayland selection changes owner in one step; nothing holds it.
    return false;
}

bool sendWindowRequests()
{
    // Qt's X11 connection buffers requests and sends them when its event loop
    // is about to wait. Elsewhere (Wayland, offscreen) there is nothing to do.
    const auto* x11 = qGuiApp == nullptr ? nullptr : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return false;
    return xcb_flush(x11->connection()) > 0;
}

std::optional<int> activeAnsiCodePage()
{
    // Text here is Unicode throughout: there is no 8-bit system code page.
    return std::nullopt;
}

bool hasFontConfiguration()
{
    return true;
}

void loadFontConfiguration()
{
    // The configuration files and the font caches: Qt's font database
    // starts from fontconfig's current configuration, which this sets.
    static_cast<void>(FcInit());
}

} // namespace quillmark::frontend::detail
