#include "start_program.h"

namespace quillmark::frontend::detail {

// A program started here is a console program in its own process: it has no
// window to minimise, and no window system gives it the focus.
void startMinimisedAndUnfocused(QProcess&)
{
}

} // namespace quillmark::frontend::detail
