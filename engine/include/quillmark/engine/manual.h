#pragma once

// The engine's manual. One text, engine/doc/manual.txt, gives at build time
// the sections --help prints, the manual page `man Quillmark` shows
// (Quillmark.1) and the text file the Windows zip carries
// (engine/doc/make_manual.cmake).

#include <string_view>

namespace quillmark {

// The lines of its SYNOPSIS section, as --help and a usage error show them:
// lines ending in LF.
std::string_view synopsisText();

// The lines of its OPTIONS section, as --help shows them.
std::string_view optionsText();

} // namespace quillmark
