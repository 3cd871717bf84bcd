#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

class QProcess;
class QWidget;

// The per-platform half of QtPlatform: the calls that differ between systems,
// each defined in a file of platform/posix/ or platform/win32/ named after
// what it provides, which the build picks. Where a call has a contract of
// Platform's, that contract is its own.
namespace quillmark::frontend::detail {

// system.cpp: the clipboard's holder, the window system's queue, the code
// page and the fonts.

bool clipboardIsBusy();
// True when there was a queue of requests to send.
bool sendWindowRequests();
// The system's active ANSI code page; nothing where the system has none.
std::optional<int> activeAnsiCodePage();
// Whether the platform has a font configuration to load ahead of Qt.
bool hasFontConfiguration();
// Loads it; safe on any thread, and a later load by Qt finds it done.
void loadFontConfiguration();

// start_program.cpp

// Asks that the program `process` is about to start opens its window minimised
// and leaves the focus where it is, where the platform has that notion.
void startMinimisedAndUnfocused(QProcess& process);
// Asks that the program `process` is about to start ends when this process
// ends, however it ends, where the platform can tie the two together; and
// that the handle of the program folder (programFolderHandle()) stays open
// in it, where the program's path leads through that handle.
void endWithThisProcess(QProcess& process);

// folder_window.cpp: finding the window that owns a program folder from
// another process.

bool markFolderWindow(QWidget& window, const QString& identity);
void unmarkFolderWindow(QWidget& window, const QString& identity);
bool bringForwardFolderWindow(const QString& identity, std::chrono::milliseconds wait);
// Brings this process's `window` forward as bringForwardFolderWindow() does
// another's, at another start's request: `activationToken` is the one its
// launcher gave that start, which lets the window take the focus where the
// desktop hands the focus on only with one (Wayland); without it the window
// asks for the user's attention there.
void bringThisWindowForward(QWidget& window, const QByteArray& activationToken);

} // namespace quillmark::frontend::detail
