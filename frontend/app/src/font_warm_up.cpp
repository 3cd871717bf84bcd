/*
 * Loads the font configuration on its own thread, joined at destruction at the latest.
 */
#include "quillmark/frontend/font_warm_up.h"

#include "system_fonts.h"

namespace quillmark::frontend {

FontWarmUp::FontWarmUp()
{
    if (detail::hasFontConfiguration())
        m_thread = std::thread(detail::loadFontConfiguration);
}

FontWarmUp::~FontWarmUp()
{
    wait();
}

void FontWarmUp::wait()
{
    // join() would throw on a thread never started or already joined.
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace quillmark::frontend
