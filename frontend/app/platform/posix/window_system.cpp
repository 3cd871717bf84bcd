#include "platform/window_system.h"

#include <QByteArray>
#include <QtGlobal>

#include <utility>

namespace quillmark::frontend {

namespace {

constexpr char kPlatformVariable[] = "QT_QPA_PLATFORM";
constexpr char kDecorationVariable[] = "QT_WAYLAND_DISABLE_WINDOWDECORATION";

// The variables this program set, to be taken out again.
bool g_platformSet = false;
bool g_decorationSet = false;

} // namespace

void chooseWindowSystem()
{
    // Qt tries the platforms of a list in turn and takes the first that
    // connects: X through Xwayland, else Wayland itself.
    if (!qEnvironmentVariableIsSet(kPlatformVariable) && !qEnvironmentVariableIsEmpty("DISPLAY"))
        g_platformSet = qputenv(kPlatformVariable, QByteArrayLiteral("xcb;wayland"));
    // Read by Qt's Wayland platform only, so harmless where X is taken.
    if (!qEnvironmentVariableIsSet(kDecorationVariable))
        g_decorationSet = qputenv(kDecorationVariable, QByteArrayLiteral("1"));
}

void keepWindowSystemChoiceToThisProgram()
{
    if (std::exchange(g_platformSet, false))
        qunsetenv(kPlatformVariable);
    if (std::exchange(g_decorationSet, false))
        qunsetenv(kDecorationVariable);
}

} // namespace quillmark::frontend
