#include "window_requests.h"

namespace quillmark::frontend::detail {

bool sendWindowRequests()
{
    // A window is shown, moved or sized by the call that asks for it.
    return false;
}

} // namespace quillmark::frontend::detail
