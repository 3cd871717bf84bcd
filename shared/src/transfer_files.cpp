#include "quillmark/transfer_files.h"

#include <array>

namespace quillmark {

std::string_view resultCodeText(ResultCode code)
{
    static constexpr std::array<std::string_view, 5> texts = {
        "#error1",
        "#error2",
        "#error3",
        "#error4",
        "#error5",
    };
    const auto index = static_cast<std::size_t>(static_cast<int>(code) - 1);
    return index < texts.size() ? texts[index] : std::string_view{};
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
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

bool reset_transfer_file(const std::filesystem::path& folder, std::string_view name)
{
    return writeTransferFile(folder, name, kLineEnd);
}

} // namespace quillmark
