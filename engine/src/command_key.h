#pragma once

// Where the command line's key comes from (command_run.h): a key file, the
// variable QUILLMARK_KEY, or the terminal, in that order.

#include <cstdio>
#include <functional>
#include <string>
#include <variant>

#include "quillmark/engine/command_line.h"
#include "quillmark/engine/command_run.h"
#include "quillmark/file_access.h"
#include "quillmark/transfer_files.h"

namespace quillmark {

// The key's bytes, as the window would write them to key.ect's key line, and
// where they came from, for a message.
struct FoundKey {
    std::string bytes;
    std::string from;
    // The key file, open until the run ends, so that OUTPUT can be told
    // apart from it; nothing for another source.
    OwnedFile file;
};

// Why there is no key: the code the run ends with, and the message.
struct KeyFailure {
    ResultCode code;
    std::string why;
};

// Finds the key `command` is to run with; warns on the console of what the
// window would warn about (a key cut at kLongestKey, characters that became
// '?', a key file others may read). The key typed for encoding is asked twice:
// a key mistyped alike twice is unlikely, and numbers made with a mistyped key
// can be decoded by nobody. `standardInput` gives the stream INPUT is read
// from when it is standard input, which the caller keeps.
[[nodiscard]] std::variant<FoundKey, KeyFailure> findKey(
    const CommandLine& command, CommandConsole& console, const std::function<std::FILE*()>& standardInput);

// Writes `line` to standard error as the command line's own: after its name.
void tellAsOurs(CommandConsole& console, const std::string& line);

} // namespace quillmark
