#pragma once

#include <QFlags>
#include <QList>
#include <QRect>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class QProcess;
class QWidget;

namespace quillmark::frontend {

// The entries of a window's window menu, in their order on that menu.
enum class SystemMenuEntry {
    Restore = 0x01,
    Move = 0x02,
    Size = 0x04,
    Minimize = 0x08,
    Maximize = 0x10,
    Separator = 0x20,
    Close = 0x40,
};
Q_DECLARE_FLAGS(SystemMenuEntries, SystemMenuEntry)
Q_DECLARE_OPERATORS_FOR_FLAGS(SystemMenuEntries)

// The few things the window program asks of the window system and the shell
// beyond plain widgets. Abstract so tests can substitute a double. Each call
// reports whether its effect took place; where a platform cannot do a thing at
// all, the capability query says so beforehand and the call returns false
// rather than pretending.
class Platform {
public:
    virtual ~Platform() = default;

    // Whether the window system honours keeping a window above all others.
    virtual bool canKeepOnTop() const = 0;
    // Keeps `window` above other windows, or lets it drop back among them. The
    // window stays the same native window, where it was, as large as it was,
    // shown or hidden as it was and with the focus where it was.
    virtual bool setKeepOnTop(QWidget& window, bool onTop) = 0;

    // Whether a window learns where it is on the screen. On Wayland it does
    // not: the compositor places it and tells no one, and the position a
    // window reports is a guess.
    virtual bool knowsWindowPositions() const = 0;

    // Takes the given entries off the window menu of `window`. What binds is
    // the effect: without Size the window cannot be resized, without Maximize
    // it cannot be maximised and shows no maximise button. True when every
    // requested entry could be removed.
    virtual bool trim_system_menu(QWidget& window, SystemMenuEntries entries) = 0;

    // Hands the window system the requests made so far, such as a window
    // shown, instead of leaving them queued until the event loop next waits:
    // the window system then works on them while the program goes on. True
    // when there was a queue to send; where requests go out as they are made,
    // false.
    virtual bool sendWindowRequests() = 0;

    // Starts the program file at the absolute `path` with `workingFolder` as its
    // current folder: no arguments, no shell, minimised and unfocused where the
    // platform has the notion; does not wait for it to end. The program, running,
    // for the caller to watch (finished()) and, if need be, end; destroying it
    // ends a program still running. Where the platform can, the program also
    // ends when this process does, however it ends. Null when it did not start.
    virtual std::unique_ptr<QProcess> startProgram(const QString& path, const QString& workingFolder) = 0;

    // Marks `window` as the window that owns the program folder named by
    // `identity` (FolderClaim::identity()), for another process to find, and
    // has it come forward when another process asks for it. True when the
    // mark is made; unmark before the window goes.
    virtual bool markFolderWindow(QWidget& window, const QString& identity) = 0;
    virtual void unmarkFolderWindow(QWidget& window, const QString& identity) = 0;
    // Finds the window of any process marked with `identity`, waiting up to
    // `wait` for it to appear (it may still be opening), and brings it
    // forward, or has it come forward with the activation token this process
    // was started with: shown, restored if minimised, raised and activated
    // where the desktop allows it, and asking for the user's attention where
    // it does not. True when the window was found.
    virtual bool bringForwardFolderWindow(const QString& identity, std::chrono::milliseconds wait) = 0;

    // Whether another program holds the clipboard open this moment, so that
    // writing to it now would wait for that program and then fail. Where the
    // clipboard cannot be held (X11, Wayland), false.
    virtual bool clipboardIsBusy() const = 0;

    // Opens `address` in the user's web browser. True when the request was handed on.
    virtual bool openWebAddress(const QUrl& address) = 0;

    // The available area of every screen (the screen less its panels and
    // docks), in logical pixels of the virtual desktop, so a screen left of or
    // above the primary one has a negative origin. The primary screen comes
    // first; the list is empty when there is no screen.
    virtual QList<QRect> screenAreas() const = 0;

    // The system's active ANSI code page (1252, 1250, 932...) where the system
    // has one; nothing where text has no such code page (Linux).
    virtual std::optional<int> activeAnsiCodePage() const = 0;
};

} // namespace quillmark::frontend
