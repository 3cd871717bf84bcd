#pragma once

// One run of the engine: read key.ect and data.ect in `folder`, encode or
// decode, and write message.ect, or one result-code line there on failure.

#include <filesystem>
#include <optional>

#include "quillmark/transfer_files.h"

namespace quillmark {

// Overwrites message.ect in `folder` with the code's text and CR LF. When the
// file cannot be opened, nothing happens.
void write_result_code(const std::filesystem::path& folder, ResultCode code);

// The whole run; returns the result code it wrote, or nothing on success. An
// empty `folder` means the working directory, where the files are opened by
// their bare names.
std::optional<ResultCode> run_engine(const std::filesystem::path& folder = {});

} // namespace quillmark
