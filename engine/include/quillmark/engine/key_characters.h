#pragma once

// POSIX: a key given as characters (typed, or in QUILLMARK_KEY) in the
// character set of the user's locale, as bytes of the code page the window
// writes key.ect in on these systems, Windows-1252.

#include <string_view>

#include "quillmark/engine/command_run.h"

namespace quillmark {

// The window's code page where the system has none of its own.
inline constexpr const char* kWindowCodePage = "WINDOWS-1252";

// `bytes`, characters of `codeset` (as nl_langinfo(CODESET) names it; the
// C locale's ASCII is taken as UTF-8, which nearly every terminal sends), as
// the window's field would hold the same characters: accents that follow
// their letter first put together with it where the code page has the letter
// whole (the window's text is composed so too), then one byte per character,
// '?' for each the code page lacks and for each byte that is no character of
// `codeset`.
[[nodiscard]] KeyText keyInWindowCodePage(std::string_view bytes, const char* codeset);

} // namespace quillmark
