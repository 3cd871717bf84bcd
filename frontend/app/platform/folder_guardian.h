#pragma once

#include <QString>
#include <QtGlobal>

namespace quillmark::frontend {

class FolderClaim;

// A small process of the window's own that outlives it to wipe the transfer
// files of its program folder however the window ended: Exit, a signal, a
// crash, a kill that cannot be caught, or the end that Qt itself gives the
// process when the display's connection is lost (where no exit handler of the
// window's runs). It sees the end as its connection to the window closing.
// It then ends the programs the window told it of (the engines, through
// guardProgram) and waits for them to be gone, a few seconds at most, so that
// none writes after the wipe; resets key.ect, data.ect and message.ect to one
// line end each; and ends. Until then it holds the folder's claim, so that a
// window started meanwhile finds the files wiped. Signals that a terminal or
// a logout sends to the window's whole group (Ctrl+C, Ctrl+\, a closed
// terminal, SIGTERM) leave it to finish its work.
//
// Per platform (platform/posix/folder_guardian.cpp, platform/win32/folder_guardian.cpp): on
// POSIX a copy of this process made by fork(); on Windows there is none, and
// the files of a window that did not end by itself are wiped at the next start.

// Starts the guardian of `folder` (as programFolder() names it), which keeps
// `claim` and the folder's handle (programFolderHandle()) and nothing else of
// this process's. To be called before any thread is made: before the
// application object. True when it runs.
bool startFolderGuardian(const QString& folder, const FolderClaim& claim);

// Tells the guardian of a program this process started, for it to end the
// program if it still runs when the window has ended. Nothing without a guardian.
void guardProgram(qint64 processId);

} // namespace quillmark::frontend
