#pragma once

// File names as the command line's messages show them.

#include <filesystem>
#include <string>
#include <string_view>

namespace quillmark {

// `name` (UTF-8, or any bytes) quoted as a POSIX shell reads it back: in
// single quotes, a single quote as \', and every byte that would act on the
// terminal or is not a character (a control character, DEL, a C1 control, a
// byte that is not UTF-8) outside the quotes as $'\n', $'\033' and the like.
// Nothing in a message can so move the cursor, change colours or hide text,
// and the name can be pasted back into a command. The empty name is ''.
[[nodiscard]] std::string shellQuoted(std::string_view name);

// The path's name, as the user gave it, quoted so.
[[nodiscard]] std::string quotedName(const std::filesystem::path& path);

} // namespace quillmark
