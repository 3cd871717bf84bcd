#include "quillmark/transfer_files.h"

#include "quillmark/written_file.h"

namespace quillmark {

namespace {

// resultCodeText() finds a row by the code's number.
constexpr bool rowsInCodeOrder()
{
    for (std::size_t i = 0; i < kResultCodes.size(); ++i)
        if (static_cast<std::size_t>(kResultCodes[i].code) != i + 1)
            return false;
    return true;
}
static_assert(rowsInCodeOrder());

} // namespace

namespace {

const ResultCodeMeaning* meaningOf(ResultCode code)
{
    const auto index = static_cast<std::size_t>(static_cast<int>(code) - 1);
    return index < kResultCodes.size() ? &kResultCodes[index] : nullptr;
}

} // namespace

std::string_view resultCodeText(ResultCode code)
{
    const ResultCodeMeaning* meaning = meaningOf(code);
    return meaning != nullptr ? meaning->text : std::string_view{};
}

std::string_view resultCodeHelp(ResultCode code)
{
    const ResultCodeMeaning* meaning = meaningOf(code);
    return meaning != nullptr ? meaning->help : std::string_view{};
}

std::string errorHelpText()
{
    std::string text = "Error codes:";
    text += kLineEnd;
    for (std::size_t row = 0; row < kResultCodes.size();) {
        const std::string_view help = kResultCodes[row].help;
        std::size_t next = row + 1;
        if (help.empty()) {
            row = next;
            continue;
        }
        text += kLineEnd;
        text += kResultCodes[row].text;
        for (; next < kResultCodes.size() && kResultCodes[next].help == help; ++next)
            text += "/" + std::to_string(static_cast<int>(kResultCodes[next].code));
        text += " - ";
        text += help;
        row = next;
    }
    return text;
}

std::string keyFileContents(EngineMode mode, std::string_view key)
{
    std::string text = mode == EngineMode::Decode ? " 1 " : " 0 ";
    text += kLineEnd;
    text += key;
    text += kLineEnd;
    return text;
}

bool writeTransferFile(const std::filesystem::path& folder, std::string_view name, std::string_view bytes)
{
    std::FILE* file = openTransferFileForWriting(folder / name);
    if (file == nullptr)
        return false;
    const bool written = writeAll(file, bytes);
    return closeWrittenFile(file) && written;
}

bool reset_transfer_file(const std::filesystem::path& folder, std::string_view name)
{
    // A file wiped already is left as it is. Emptying a file costs the file
    // system a transaction (on ext4, with online discard, milliseconds for
    // each), and the window wipes all three at its start and at every mode
    // switch, when they nearly always hold nothing but the line end.
    if (holdsAlready(folder / name, kLineEnd))
        return true;
    return writeTransferFile(folder, name, kLineEnd);
}

} // namespace quillmark
