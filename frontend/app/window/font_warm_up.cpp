#include "window/font_warm_up.h"

#include "platform/system.h"

#include <QFontDatabase>
#include <QStringList>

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

void FontWarmUp::listFonts()
{
    wait();
    if (detail::hasFontConfiguration())
        m_thread = std::thread([] { static_cast<void>(QFontDatabase::families()); });
}

void FontWarmUp::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace quillmark::frontend
