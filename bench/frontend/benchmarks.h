#pragma once

// The front-end benchmarks, one file each; main.cpp picks them. Each prints
// its figures to standard output and checks none of them.

class QApplication;

#include <QString>

namespace quillmark::frontend::bench {

// Start-up: this program started afresh until the window's first paint.
void startupFigures(int runs);
int startupChild(QApplication& app);
// finish_engine_job on prepared results of up to 1 MB.
void loadFigures(int runs);
// The memory of a fresh process after one 1 MB result.
void memoryFigures(int runs);
int memoryChild(const QString& kind, qsizetype size);
// Whole jobs with the real engine: the longest freeze of the event loop.
void jobFigures(int runs);
// Results of 1, 10 and 30 MB: time to the clipboard, longest gap, peak memory.
void largeFigures(int runs);
int largeChild(const QString& kind, qsizetype size);
// 1 and 10 MB pasted into the upper box: the longest freeze, the time until it is taken; then undo, redo, Clear All.
void pasteFigures(int runs);
int pasteChild(const QString& kind, qsizetype size);

} // namespace quillmark::frontend::bench
