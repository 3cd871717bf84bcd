// Start-up of a window program on an X server: the time from just before the
// program is started until the server maps its window. Connects first, so the
// connection costs nothing of the time, and waits for the server's own map
// notice instead of polling.
//
//   frontend_startup_probe <program> <working folder> <title prefix>
//
// Prints the time in milliseconds, then ends the program it started.

#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string_view>

namespace {

bool hasTitle(Display* display, Window window, std::string_view prefix)
{
    char* name = nullptr;
    bool match = false;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        match = std::string_view(name).starts_with(prefix);
        XFree(name);
    }
    return match;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: frontend_startup_probe <program> <folder> <title prefix>\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    // Without a window manager, top-level windows are the root's children:
    // their mapping is reported to whoever listens on the root.
    XSelectInput(display, XDefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        if (chdir(argv[2]) != 0)
            _exit(127);
        execl(argv[1], argv[1], static_cast<char*>(nullptr));
        _exit(127);
    }

    const auto elapsed = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    double shown = -1;
    while (shown < 0 && elapsed() < 30000) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && hasTitle(display, event.xmap.window, argv[3])) {
                shown = elapsed();
                break;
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
    std::printf("%.1f\n", shown);
    return 0;
}
