#pragma once

// The engine's manual. One text, engine/doc/manual.txt, gives at build time
// what --help prints, the manual page `man Quillmark` shows (Quillmark.1) and
// the text file the Windows zip carries (engine/doc/make_manual.cmake).

#include <string_view>

namespace quillmark {

// The whole manual, as --help prints it: lines ending in LF.
std::string_view manualText();

// The lines of its SYNOPSIS section, as a usage error repeats them.
std::string_view synopsisText();

} // namespace quillmark
