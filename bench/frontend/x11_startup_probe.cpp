// Start-up of a window program on an X server: the time from just before the
// program is started until its window is viewable on the screen. Connects
// first, so the connection costs nothing of the time, and waits for the
// server's own notices instead of polling.
//
//   frontend_startup_probe <program> <working folder> <title prefix> [arguments...]
//
// Prints the time in milliseconds and the window's width and height, then
// ends the program it started.

#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// The title as the window manager reads it: _NET_WM_NAME, which Qt sets for
// every window, else WM_NAME.
bool hasTitle(Display* display, Window window, std::string_view prefix)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &value)
            == Success
        && value != nullptr) {
        const bool match = type == utf8 && std::string_view(reinterpret_cast<char*>(value), count).starts_with(prefix);
        XFree(value);
        return match;
    }
    char* name = nullptr;
    bool match = false;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        match = std::string_view(name).starts_with(prefix);
        XFree(name);
    }
    return match;
}

// The window with the title: `window` itself or, where a window manager has
// put it in a frame, one inside it.
std::optional<Window> titled(Display* display, Window window, std::string_view prefix)
{
    if (hasTitle(display, window, prefix))
        return window;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = titled(display, children[i], prefix);
    if (children != nullptr)
        XFree(children);
    return found;
}

struct Viewable {
    int width = 0;
    int height = 0;
};

// Viewable: mapped, and so are all its ancestors (a window manager's frame).
std::optional<Viewable> viewable(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return std::nullopt;
    return Viewable{attributes.width, attributes.height};
}

int ignoreErrors(Display*, XErrorEvent*)
{
    // A window of the program's that is gone before it is looked at.
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: frontend_startup_probe <program> <folder> <title prefix> [arguments...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    // Top-level windows are the root's children; a window manager takes them
    // into frames of its own, which are then the root's children. Both the
    // mapping and the move into a frame are reported to whoever listens on
    // the root; the window itself is then watched for its own mapping.
    const Window root = XDefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    std::vector<char*> arguments(argv + 3, argv + argc);
    arguments.front() = argv[1];
    arguments.push_back(nullptr);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        if (chdir(argv[2]) != 0)
            _exit(127);
        execv(argv[1], arguments.data());
        _exit(127);
    }

    const auto elapsed = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    double shown = -1;
    Viewable size;
    const auto look = [&](Window window) {
        if (const auto found = titled(display, window, argv[3])) {
            if (const auto seen = viewable(display, *found)) {
                shown = elapsed();
                size = *seen;
            }
        }
    };
    while (shown < 0 && elapsed() < 30000) {
        while (shown < 0 && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify) {
                look(event.xmap.window);
            } else if (event.type == ReparentNotify && event.xreparent.parent != root) {
                // Its mapping is now reported to the frame, not the root;
                // it may have been mapped before this selection took effect.
                XSelectInput(display, event.xreparent.window, StructureNotifyMask);
                look(event.xreparent.window);
            }
        }
        if (shown < 0) {
            pollfd connection{XConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, 100);
        }
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    if (shown < 0) {
        std::fprintf(stderr, "the window never showed\n");
        return 1;
    }
    std::printf("%.1f %d %d\n", shown, size.width, size.height);
    return 0;
}
