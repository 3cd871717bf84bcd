#pragma once

// One run of the engine: read key.ect and data.ect in `folder`, encode or
// decode, and write message.ect, or one result-code line there on failure.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>

#include "quillmark/engine/text_reader.h"
#include "quillmark/transfer_files.h"

namespace quillmark {

// Overwrites message.ect in `folder` with the code's text and CR LF; where
// that line cannot be written whole, the file is left empty. When the file
// cannot be opened, nothing happens.
void write_result_code(const std::filesystem::path& folder, ResultCode code);

// The whole run; returns the result code it wrote, or nothing on success. A
// result that could be created but not written whole, flushed and closed is
// replaced by "#error5" (ResultNotWritable). An
// empty `folder` means the working directory, where the files are opened by
// their bare names.
std::optional<ResultCode> run_engine(const std::filesystem::path& folder = {});

// The same run over streams its caller opens: `key` is read first; `openData`
// is called once the key is valid (nullptr: data.ect cannot be opened), and
// `openMessage` when the result is to be written (nullptr: it cannot be
// created; a file it returns is closed here). Returns the code of a failure,
// which the caller writes; run_engine(folder) is this over the files in
// `folder`, and the fuzzer runs it over bytes in memory cut into pieces of
// every size.
std::optional<ResultCode> run_engine(TextModeReader& key, const std::function<TextModeReader*()>& openData,
    const std::function<std::FILE*()>& openMessage);

// What a run over streams came to: the code of a failure, and whether every
// byte of the result reached the file `openMessage` gave, which closed
// without error; when not, the errno of the write, flush or close that failed
// first. The run over the transfer files replaces a result cut short (a full
// disk) by "#error5" and returns that code; the command line tells it, with
// its cause.
struct StreamRunOutcome {
    std::optional<ResultCode> code;
    bool resultComplete = true;
    int writeError = 0;
};

// The run over streams, as run_engine above, with the whole outcome.
StreamRunOutcome runOverStreams(TextModeReader& key, const std::function<TextModeReader*()>& openData,
    const std::function<std::FILE*()>& openMessage);

} // namespace quillmark
