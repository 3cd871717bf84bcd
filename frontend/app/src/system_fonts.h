#pragma once

// The per-platform part of loading the system's font configuration, chosen by
// the build (system_fonts_posix.cpp, system_fonts_win32.cpp).
namespace quillmark::frontend::detail {

// Whether the platform has a font configuration to load ahead of Qt.
bool hasFontConfiguration();
// Loads it; safe on any thread, and a later load by Qt finds it done.
void loadFontConfiguration();

} // namespace quillmark::frontend::detail
