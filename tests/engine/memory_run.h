#pragma once

// The engine's run over key.ect and data.ect bytes held in memory (no data: data.ect
// is missing), each read in pieces of a given size, with message.ect written to `messagePath`: what the run writes to
// message.ect, or the line of the result code it returns. Shared by the engine's tests
// and its fuzzer, which put every boundary of a piece somewhere in the files.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "quillmark/engine/engine.h"
#include "quillmark/engine/text_reader.h"
#include "quillmark/transfer_files.h"

namespace quillmark::testing {

inline std::string runInMemory(const std::string& key, const std::optional<std::string>& data, std::size_t keyPiece,
    std::size_t dataPiece, const std::filesystem::path& messagePath)
{
    std::filesystem::remove(messagePath);
    TextModeReader keyReader(key, keyPiece);
    std::optional<TextModeReader> dataReader;
    int opened = 0;
    const auto code = run_engine(
        keyReader, [&] { return data ? &dataReader.emplace(*data, dataPiece) : nullptr; },
        [&] {
            ++opened;
            return std::fopen(messagePath.string().c_str(), "wb");
        });
    if (opened > 1)
        return "message.ect was created twice";
    std::ifstream in(messagePath, std::ios::binary);
    std::string message{std::istreambuf_iterator<char>(in), {}};
    if (code) {
        if (!message.empty())
            return "a result and a result code";
        return std::string(resultCodeText(*code)) + std::string(kLineEnd);
    }
    return message;
}

} // namespace quillmark::testing
