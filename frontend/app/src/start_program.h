#pragma once

class QProcess;

// The per-platform part of starting a program, chosen by the build
// (start_program_posix.cpp, start_program_win32.cpp).
namespace quillmark::frontend::detail {

// Asks that the program `process` is about to start opens its window minimised
// and leaves the focus where it is, where the platform has that notion.
void startMinimisedAndUnfocused(QProcess& process);
// Asks that the program `process` is about to start ends when this process
// ends, however it ends, where the platform can tie the two together.
void endWithThisProcess(QProcess& process);

} // namespace quillmark::frontend::detail
