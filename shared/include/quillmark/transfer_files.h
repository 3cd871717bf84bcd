#pragma once

// The contract between the two programs: the names of the three transfer
// files, the result codes the engine reports through message.ect, and the
// reset that leaves a transfer file holding one empty line.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillmark {

inline constexpr std::string_view kKeyFileName = "key.ect";
inline constexpr std::string_view kDataFileName = "data.ect";
inline constexpr std::string_view kMessageFileName = "message.ect";

// The line end of every transfer file, whatever the platform.
inline constexpr std::string_view kLineEnd = "\r\n";

// Written by the front end as the first line of key.ect.
enum class EngineMode : int {
    Encode = 0,
    Decode = 1
};

// The closed set of failures the engine reports; the value is the number in
// the code's text ("#error1" ... "#error5").
enum class ResultCode : int {
    DataFileMissing = 1,
    KeyFileMissing = 2,
    NoData = 3,
    NoKeyOrMode = 4,
    ResultNotWritable = 5,
};

// "#error1" ... "#error5".
std::string_view resultCodeText(ResultCode code);

// The text of key.ect for a job: the mode between two blanks, CR LF, the key, CR LF.
std::string keyFileContents(EngineMode mode, std::string_view key);

// Opens a transfer file for writing, truncating it. A file it creates is
// readable and writable by its owner only, and an existing file is brought to
// that mode, since key.ect holds the key and message.ect the decoded text in
// the clear. Returns nullptr when the file cannot be opened. The stream is
// binary: callers write CR LF themselves.
std::FILE* openTransferFileForWriting(const std::filesystem::path& path);

// Opens a file for reading in binary. A folder is not a file: opening one
// fails, as it does on every platform the programs run on.
std::FILE* openFileForReading(const std::filesystem::path& path);

// Creates or truncates `folder / name` so that it holds exactly CR LF.
// Reports whether the file now holds that.
bool reset_transfer_file(const std::filesystem::path& folder, std::string_view name);

// Writes `bytes` as the whole content of `folder / name` (owner-only, as
// above). Reports whether every byte reached the file.
bool writeTransferFile(const std::filesystem::path& folder, std::string_view name, std::string_view bytes);

} // namespace quillmark
