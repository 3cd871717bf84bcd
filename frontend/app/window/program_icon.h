#pragma once

#include <QIcon>

class QWidget;

namespace quillmark::frontend {

// The program's icon in every size built into the program: the window icon of
// both windows, shown in the title bar, the task bar and the window switcher.
QIcon programIcon();

// Makes the program's icon that of every window that has none of its own,
// once `window` has painted its first frame: reading the pictures loads Qt's
// image plugins, which the first frame does without. The window system
// takes the icon as it comes.
void setProgramIconAfterFirstFrame(QWidget& window);

} // namespace quillmark::frontend
