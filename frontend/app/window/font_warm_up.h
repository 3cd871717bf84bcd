#pragma once

#include "platform/off_thread.h"

namespace quillmark::frontend {

// Readies the system's fonts on a thread of its own while the window program
// does other work, in two steps. On Linux these cost a window with text more
// than anything else before its first frame. First, constructed before
// QApplication, it loads the font configuration (fontconfig's files and
// caches) while Qt connects to the window system. Then listFonts(), called
// once QApplication exists, has Qt list the installed fonts while the window
// builds its frame and menus: Qt's font database is thread-safe, and the first
// text measured waits for the list. Where the platform has no such steps, it
// does nothing. Each step is work off the window's thread (OffThread) that
// nothing waits for until the next step, wait() or the destructor; since the
// list is Qt's work, the program calls wait() before its QApplication ends.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Waits for the configuration (else Qt would load it a second time), then
    // starts the list.
    void listFonts();
    void wait();

private:
    OffThread m_steps;
};

} // namespace quillmark::frontend
