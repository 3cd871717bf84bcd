#pragma once

// A console for runs of the command line inside a test or the fuzzer: its
// variables, terminal and standard streams are what the test sets, and what
// the run wrote is kept. The standard streams are files in a folder of the
// test's, which the run opens only when it uses them.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "quillmark/engine/command_line.h"
#include "quillmark/engine/command_run.h"

namespace quillmark::testing {

class TestConsole final : public CommandConsole {
public:
    // Nothing the console's streams left in `folder` before is read back.
    explicit TestConsole(std::filesystem::path folder) : m_folder(std::move(folder))
    {
        std::error_code ignored;
        std::filesystem::remove(outputPath(), ignored);
    }

    std::map<std::string, std::string> variables;
    std::optional<std::string> terminal; // the line typed there; nothing: no terminal
    std::string input; // standard input's bytes
    bool outputIsInput = false; // standard output is the very file standard input reads

    std::vector<std::string> prompts; // what the terminal was asked
    std::vector<std::string> errors; // the lines written to standard error
    bool outputOpened = false;

    // The variable's bytes as they are: in the window's code page already.
    std::optional<KeyText> keyVariable() override
    {
        const auto found = variables.find(kKeyVariable);
        return found != variables.end() ? std::optional<KeyText>(KeyText{found->second, {}}) : std::nullopt;
    }
    // The same line each time the terminal is asked.
    TypedKey askForKey(std::string_view prompt) override
    {
        if (!terminal)
            return {};
        prompts.emplace_back(prompt);
        return {TypedKey::Outcome::Typed, {*terminal, {}}, 0};
    }
    std::FILE* standardInput() override
    {
        std::ofstream(inputPath(), std::ios::binary | std::ios::trunc)
            .write(input.data(), static_cast<std::streamsize>(input.size()));
        return std::fopen(inputPath().string().c_str(), "rb");
    }
    std::FILE* standardOutput() override
    {
        outputOpened = true;
        return std::fopen((outputIsInput ? inputPath() : outputPath()).string().c_str(), outputIsInput ? "ab" : "wb");
    }
    void tell(std::string_view line) override { errors.emplace_back(line); }
    void removeOnSignal(const std::filesystem::path&) override {}

    // What reached standard output.
    std::string output() const
    {
        std::ifstream in(outputIsInput ? inputPath() : outputPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::string allErrors() const
    {
        std::string all;
        for (const std::string& line : errors)
            all += line + '\n';
        return all;
    }

private:
    std::filesystem::path inputPath() const { return m_folder / "standard-input"; }
    std::filesystem::path outputPath() const { return m_folder / "standard-output"; }

    std::filesystem::path m_folder;
};

} // namespace quillmark::testing
