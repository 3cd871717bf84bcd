#include "clipboard_state.h"

namespace quillmark::frontend::detail {

bool clipboardIsBusy()
{
    // An X11 or Wayland selection changes owner in one step; nothing holds it.
    return false;
}

} // namespace quillmark::frontend::detail
