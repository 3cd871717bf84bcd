/*
 * Turns the arguments after the program's name into a CommandLine, or into a UsageError at the
 * first problem found. The first argument must name the action; the loop then sorts the rest into
 * INPUT, OUTPUT, the key file and the help and version flags. Text is compared in the platform's
 * own characters and file arguments stay paths, so a name is not converted on its way. An option
 * that would carry a key is refused by its name alone, without its value.
 */
#include "quillmark/engine/command_line.h"

#include <array>
#include <string_view>

#include "quillmark/user_files.h"

namespace quillmark {

namespace {

using Native = std::filesystem::path::string_type;
using NativeView = std::basic_string_view<Native::value_type>;

// Whether `text` (in the platform's own characters) is the ASCII `ascii`.
bool equals(NativeView text, std::string_view ascii)
{
    if (text.size() != ascii.size())
        return false;
    for (std::size_t i = 0; i < ascii.size(); ++i)
        if (text[i] != static_cast<Native::value_type>(ascii[i]))
            return false;
    return true;
}

bool startsWith(NativeView text, std::string_view ascii)
{
    return text.size() >= ascii.size() && equals(text.substr(0, ascii.size()), ascii);
}

// Options that would put a key on the command line; each also with
// "=VALUE", and the short one with its value joined ("-kVALUE").
constexpr std::array<std::string_view, 5> kKeyOptions = {"--key", "--password", "--passphrase", "--pass", "--secret"};

// The option's name, without any value, when `argument` gives a key.
std::optional<std::string> keyOption(NativeView argument)
{
    // An argument that starts with the option but does not equal it is longer, so the index of '='
    // is in range. "--key-file" does not match "--key", as '-' follows there.
    for (const std::string_view option : kKeyOptions)
        if (equals(argument, option) || (startsWith(argument, option) && argument[option.size()] == '='))
            return std::string(option);
    // Whatever follows "-k" may be the key itself, so only the two letters are returned for the
    // message.
    if (startsWith(argument, "-k"))
        return std::string("-k");
    return std::nullopt;
}

std::string inQuotes(const std::filesystem::path& argument)
{
    return "'" + displayName(argument) + "'";
}

UsageError keyRefused(const std::string& option)
{
    return {"a key is not taken on the command line (" + option
        + "), where other users can see it and the shell keeps it in its history: give it with --key-file FILE, in "
          "the variable "
        + kKeyVariable + ", or type it when asked"};
}

} // namespace

std::variant<CommandLine, UsageError> parseCommandLine(std::span<const std::filesystem::path> arguments)
{
    CommandLine command;
    if (arguments.empty())
        return command;

    const NativeView first = arguments.front().native();
    if (equals(first, "encode")) {
        command.action = CommandLine::Action::Encode;
    } else if (equals(first, "decode")) {
        command.action = CommandLine::Action::Decode;
    } else if (equals(first, "--help") || equals(first, "-h")) {
        command.action = CommandLine::Action::Help;
    } else if (equals(first, "--version")) {
        command.action = CommandLine::Action::Version;
    } else if (const std::optional<std::string> option = keyOption(first)) {
        return keyRefused(*option);
    } else {
        return UsageError{"no command " + inQuotes(arguments.front()) + ": encode, decode, --help or --version"};
    }

    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    std::size_t files = 0;
    for (std::size_t at = 1; at < arguments.size(); ++at) {
        const std::filesystem::path& argument = arguments[at];
        const NativeView text = argument.native();
        // A lone "-" and an empty argument count as files; after "--" so does anything else, such
        // as a name that begins with '-'.
        const bool option = !optionsEnded && text.size() > 1 && text.front() == '-';
        if (!option) {
            // Not repeated: a key given where a file goes must not be shown.
            if (files == 2)
                return UsageError{"more than two files: only INPUT and OUTPUT are taken"};
            // "-" uses up its place but leaves the path unset, which stands for the standard
            // stream: "- out.txt" gives no input path and out.txt as output.
            std::optional<std::filesystem::path>& file = files++ == 0 ? command.input : command.output;
            if (!equals(text, "-"))
                file = argument;
            continue;
        }
        if (equals(text, "--")) {
            optionsEnded = true;
        } else if (equals(text, "--help") || equals(text, "-h")) {
            help = true;
        } else if (equals(text, "--version")) {
            version = true;
        } else if (equals(text, "--key-file") || startsWith(text, "--key-file=")) {
            if (command.keyFile)
                return UsageError{"--key-file is given twice"};
            if (equals(text, "--key-file")) {
                // Takes the next argument whatever it looks like, even one beginning with '-', and
                // moves the loop past it.
                if (++at == arguments.size())
                    return UsageError{"--key-file needs the name of a file"};
                command.keyFile = arguments[at];
            } else {
                command.keyFile = Native(text.substr(std::string_view("--key-file=").size()));
            }
            // Catches both "--key-file=" with nothing after it and a separate empty argument.
            if (command.keyFile->empty())
                return UsageError{"--key-file needs the name of a file"};
        } else if (const std::optional<std::string> key = keyOption(text)) {
            return keyRefused(*key);
        } else {
            // Named without any value it was given, which may be a key.
            return UsageError{"no option " + inQuotes(Native(text.substr(0, text.find('='))))};
        }
    }
    const bool alone = command.action == CommandLine::Action::Help || command.action == CommandLine::Action::Version;
    if (alone && (files > 0 || command.keyFile))
        return UsageError{"--help and --version take no other arguments"};
    // Decided only after the whole line has parsed, so "encode a b --help" gives Help while a bad
    // option beside it is still an error. Help wins over version in either order.
    if (help)
        command.action = CommandLine::Action::Help;
    else if (version)
        command.action = CommandLine::Action::Version;
    return command;
}

} // namespace quillmark
