#pragma once

#include <QString>

#include <chrono>

class QWidget;

// The per-platform part of finding the window that owns a program folder from
// another process, chosen by the build (folder_window_posix.cpp,
// folder_window_win32.cpp). The contracts are Platform's.
namespace quillmark::frontend::detail {

bool markFolderWindow(QWidget& window, const QString& identity);
void unmarkFolderWindow(QWidget& window, const QString& identity);
bool bringForwardFolderWindow(const QString& identity, std::chrono::milliseconds wait);

} // namespace quillmark::frontend::detail
