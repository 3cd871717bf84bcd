#pragma once

// The contract between the two programs: the engine's file name, the names of
// the three transfer files, the result codes the engine reports through
// message.ect, and the reset that leaves a transfer file holding one empty line.

#include "quillmark/file_access.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillmark {

// The engine program in the program folder, where the front end starts it.
#ifdef _WIN32
inline constexpr std::string_view kEngineFileName = "Quillmark.exe";
#else
inline constexpr std::string_view kEngineFileName = "Quillmark";
#endif

inline constexpr std::string_view kKeyFileName = "key.ect";

// The longest key either program takes, in characters of the code page (one
// byte each in key.ect): a line edit's own default length, far beyond a key
// anyone types. A longer key is cut here, and the user told.
inline constexpr std::size_t kLongestKey = 32767;
inline constexpr std::string_view kDataFileName = "data.ect";
inline constexpr std::string_view kMessageFileName = "message.ect";
// The three, in the order a wipe resets them: the key first.
inline constexpr std::array<std::string_view, 3> kTransferFileNames = {kKeyFileName, kDataFileName, kMessageFileName};

// The line end of every transfer file, whatever the platform.
inline constexpr std::string_view kLineEnd = "\r\n";

// Written by the front end as the first line of key.ect.
enum class EngineMode : int {
    Encode = 0,
    Decode = 1
};

// The closed set of failures the engine reports; the value is the number in
// the code's text. What each means is kResultCodes.
enum class ResultCode : int {
    DataFileMissing = 1,
    KeyFileMissing = 2,
    NoData = 3,
    NoKeyOrMode = 4,
    ResultNotWritable = 5,
};

// One row per result code: the line the engine writes, and what File › Error
// Help tells the user about it. Codes with the same help share one line of it
// ("#error3/4"); a code whose help is empty is not in it.
struct ResultCodeMeaning {
    ResultCode code;
    std::string_view text;
    std::string_view help;
};

inline constexpr std::string_view kNothingToWorkOn
    = "Data/Key missing. Write data in the upper Text Box. (Text to Encode or Code to Decode)";

inline constexpr std::array<ResultCodeMeaning, 5> kResultCodes = {{
    {ResultCode::DataFileMissing, "#error1", "''data.ect'' file not found."},
    {ResultCode::KeyFileMissing, "#error2", "''key.ect'' file not found."},
    {ResultCode::NoData, "#error3", kNothingToWorkOn},
    {ResultCode::NoKeyOrMode, "#error4", kNothingToWorkOn},
    {ResultCode::ResultNotWritable, "#error5", {}},
}};

// The code's line in message.ect, without its line end: "#error1" ... "#error5".
std::string_view resultCodeText(ResultCode code);

// What File › Error Help tells the user about the code; empty for a code it
// does not list.
std::string_view resultCodeHelp(ResultCode code);

// The text of File › Error Help: a heading, then one line per help of
// kResultCodes, with the codes it covers.
std::string errorHelpText();

// The text of key.ect for a job: the mode between two blanks, CR LF, the key, CR LF.
std::string keyFileContents(EngineMode mode, std::string_view key);

// Creates or truncates `folder / name` (as openTransferFileForWriting does) so
// that it holds exactly CR LF, unless it is such a file already (holdsAlready).
// Reports whether the file now holds that.
[[nodiscard]] bool reset_transfer_file(const std::filesystem::path& folder, std::string_view name);

// Writes `bytes` as the whole content of `folder / name`, opened as
// openTransferFileForWriting does. Reports whether every byte reached the file.
[[nodiscard]] bool writeTransferFile(
    const std::filesystem::path& folder, std::string_view name, std::string_view bytes);

} // namespace quillmark
