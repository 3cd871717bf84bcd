#include "command_key.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "quillmark/engine/quoted_name.h"
#include "quillmark/user_files.h"

namespace quillmark {

namespace {

constexpr std::string_view kPrompt = "Key: ";
constexpr std::string_view kPromptAgain = "Key again: ";

std::string reason(int error)
{
    return error != 0 ? std::strerror(error) : "unknown error";
}

std::string withThousands(std::size_t number)
{
    std::string digits = std::to_string(number);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

// A key over kLongestKey characters is cut there, as the window's field cuts it.
void cutToLongest(std::string& key, const std::string& from, CommandConsole& console)
{
    if (key.size() <= kLongestKey)
        return;
    key.resize(kLongestKey);
    tellAsOurs(console,
        "warning: the key from " + from + " is longer than " + withThousands(kLongestKey)
            + " characters, the longest the window takes: only its first " + withThousands(kLongestKey) + " are used");
}

void warnReplaced(const KeyText& key, const std::string& from, CommandConsole& console)
{
    for (const std::size_t place : key.replaced)
        tellAsOurs(console,
            "warning: character " + std::to_string(place) + " of the key from " + from
                + " is not in the window's code page: it became '?', as the window would make it");
}

KeyFailure unreadableKeyFile(const std::string& name, int error)
{
    return {ResultCode::KeyFileMissing, "cannot read the key file " + name + ": " + reason(error)};
}

// The key file's first line, up to its LF (a CR before it is the line end's
// too), read one byte at a time so that nothing after the line is taken from
// a pipe or terminal it shares with another reader; and no further than a
// longest key's line, so that a file without a line end is not read whole.
std::variant<FoundKey, KeyFailure> readKeyFile(
    const CommandLine& command, CommandConsole& console, const std::function<std::FILE*()>& standardInput)
{
    const std::filesystem::path& path = *command.keyFile;
    const std::string name = quotedName(path);
    FoundKey key{{}, "the key file " + name, OwnedFile(openUserFileForReading(path))};
    std::FILE* const file = key.file.get();
    if (file == nullptr)
        return unreadableKeyFile(name, errno);
    // The text is read after the key: a key file that is INPUT would have its
    // key line read as text, or the text taken for a key.
    bool isInput = false;
    if (command.input) {
        isInput = isFileAt(file, *command.input);
    } else {
        std::FILE* const input = standardInput();
        isInput = input != nullptr && sameFile(file, input);
    }
    if (isInput)
        return KeyFailure{ResultCode::KeyFileMissing,
            "the key file " + name + " is " + (command.input ? "INPUT " + quotedName(*command.input) : "standard input")
                + ", which the text is read from: give the key in a file of its own, in the variable " + kKeyVariable
                + ", or type it when asked"};
    if (readableByOthers(file))
        tellAsOurs(console, "warning: other users can read the key file " + name);
    if (std::setvbuf(file, nullptr, _IONBF, 0) != 0)
        return unreadableKeyFile(name, errno);
    // The longest key, its CR LF, and one byte to tell that it goes on.
    constexpr std::size_t kMostRead = kLongestKey + 3;
    bool lineEnded = false;
    errno = 0;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        if (c == '\n') {
            lineEnded = true;
            break;
        }
        key.bytes += static_cast<char>(c);
        if (key.bytes.size() == kMostRead)
            break;
    }
    if (std::ferror(file))
        return unreadableKeyFile(name, errno);
    if (lineEnded && !key.bytes.empty() && key.bytes.back() == '\r')
        key.bytes.pop_back();
    cutToLongest(key.bytes, key.from, console);
    return key;
}

std::variant<FoundKey, KeyFailure> typedKey(const CommandLine& command, CommandConsole& console)
{
    const std::string from = "the terminal";
    const auto asked = [&console](std::string_view prompt) -> std::variant<TypedKey, KeyFailure> {
        TypedKey typed = console.askForKey(prompt);
        switch (typed.outcome) {
        case TypedKey::Outcome::Typed:
            return typed;
        case TypedKey::Outcome::NoTerminal:
            return KeyFailure{ResultCode::KeyFileMissing,
                std::string("no key: name a key file with --key-file FILE, or set the variable ") + kKeyVariable
                    + " (there is no terminal to ask on)"};
        case TypedKey::Outcome::EndOfInput:
            return KeyFailure{ResultCode::KeyFileMissing, "no key: the terminal's input ended before a key was typed"};
        case TypedKey::Outcome::ReadError:
            break;
        }
        return KeyFailure{
            ResultCode::KeyFileMissing, "reading the key from the terminal failed: " + reason(typed.error)};
    };
    std::variant<TypedKey, KeyFailure> first = asked(kPrompt);
    if (auto* failed = std::get_if<KeyFailure>(&first))
        return std::move(*failed);
    KeyText& key = std::get<TypedKey>(first).key;
    if (command.action == CommandLine::Action::Encode && !key.bytes.empty()) {
        std::variant<TypedKey, KeyFailure> again = asked(kPromptAgain);
        if (auto* failed = std::get_if<KeyFailure>(&again))
            return std::move(*failed);
        if (std::get<TypedKey>(again).key.bytes != key.bytes)
            return KeyFailure{ResultCode::KeyFileMissing, "the two keys typed differ: nothing was encoded"};
    }
    warnReplaced(key, from, console);
    cutToLongest(key.bytes, from, console);
    return FoundKey{std::move(key.bytes), from, nullptr};
}

} // namespace

void tellAsOurs(CommandConsole& console, const std::string& line)
{
    console.tell("Quillmark: " + line);
}

std::variant<FoundKey, KeyFailure> findKey(
    const CommandLine& command, CommandConsole& console, const std::function<std::FILE*()>& standardInput)
{
    if (command.keyFile)
        return readKeyFile(command, console, standardInput);
    if (std::optional<KeyText> value = console.keyVariable()) {
        const std::string from = std::string("the variable ") + kKeyVariable;
        warnReplaced(*value, from, console);
        cutToLongest(value->bytes, from, console);
        return FoundKey{std::move(value->bytes), from, nullptr};
    }
    return typedKey(command, console);
}

} // namespace quillmark
