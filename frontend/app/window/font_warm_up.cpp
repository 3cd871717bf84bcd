/*
 * Runs two font-loading steps through m_steps, with a wait between them so they never overlap.
 */
#include "window/font_warm_up.h"

#include "platform/system.h"

#include <QFontDatabase>

namespace quillmark::frontend {

FontWarmUp::FontWarmUp()
{
    if (detail::hasFontConfiguration())
        m_steps.start(detail::loadFontConfiguration, [] {});
}

FontWarmUp::~FontWarmUp()
{
    wait();
}

void FontWarmUp::listFonts()
{
    wait();
    // The returned families are discarded; the call matters only for making Qt fill its font
    // database.
    if (detail::hasFontConfiguration())
        m_steps.start([] { static_cast<void>(QFontDatabase::families()); }, [] {});
}

void FontWarmUp::wait()
{
    m_steps.waitForAll();
}

} // namespace quillmark::frontend
