#pragma once

#include <QIcon>

namespace quillmark::frontend {

// The program's icon in every size built into the program: the window icon of
// both windows, shown in the title bar, the task bar and the window switcher.
QIcon programIcon();

} // namespace quillmark::frontend
