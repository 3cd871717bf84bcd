#pragma once

// The fixtures and row types of the black-box runs of the engine's command
// line, shared by the tests of every platform, each adding the rows it can
// make. Each run has a working folder of its own, which must stay as it was:
// the command line writes no file but OUTPUT.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>

#include "engine_fixture.h"
#include "engine_program.h"
#include "quillmark/transfer_files.h"

namespace quillmark::testing {

// A fixture with three folders: `files` for the inputs a run names, `work`
// where the command line runs, and `engine`, a program folder.
class CommandFolders : public EngineFolder {
protected:
    void SetUp() override
    {
        EngineFolder::SetUp();
        for (const auto& folder : {files(), work(), engine()})
            std::filesystem::create_directories(folder);
    }
    std::filesystem::path files() const { return m_folder / "files"; }
    std::filesystem::path work() const { return m_folder / "work"; }
    std::filesystem::path engine() const { return m_folder / "engine"; }

    static void write(const std::filesystem::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string contents(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::set<std::string> namesIn(const std::filesystem::path& folder) const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    // The run, which must leave the working folder as it found it and write
    // nothing but a result to standard output.
    CommandRun runCommand(const CommandSetup& setup)
    {
        const std::set<std::string> before = namesIn(work());
        CommandRun run = runEngineCommand(work(), setup);
        EXPECT_EQ(namesIn(work()), before) << "a file appeared in the working folder";
        if (run.exitStatus != 0) {
            EXPECT_EQ(run.output, "") << "standard output holds more than the result";
        }
        return run;
    }
};

// A run's setup: its arguments, standard input (nothing: empty) and
// QUILLMARK_KEY (nothing: not set).
inline CommandSetup command(std::vector<std::filesystem::path> arguments,
    std::optional<std::filesystem::path> input = std::nullopt, std::optional<std::string> key = std::nullopt)
{
    CommandSetup setup;
    setup.arguments = std::move(arguments);
    setup.standardInput = std::move(input);
    setup.keyVariable = std::move(key);
    return setup;
}

// What a row's run sees: the files folder to fill, and the paths in it; and
// the working folder, which holds what a row puts there with `work`.
struct CommandFiles {
    std::filesystem::path folder;
    std::filesystem::path workFolder;

    void work(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(workFolder / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path path(const std::string& name) const { return folder / name; }
    std::filesystem::path put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(folder / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return folder / name;
    }
    // A key file only its owner may read, as the engine writes its own files.
    std::filesystem::path putOwnerOnly(const std::string& name, const std::string& bytes) const
    {
        EXPECT_TRUE(quillmark::writeTransferFile(folder, name, bytes));
        return folder / name;
    }
};

struct BehaviourRow {
    const char* name;
    CommandSetup (*prepare)(const CommandFiles& files);
    int status;
    std::string output; // standard output, exactly
    std::string says = {}; // standard error holds this
    std::string neverSays = {}; // and not this
    void (*after)(const CommandFiles& files) = nullptr; // further checks of the files
};

inline void PrintTo(const BehaviourRow& row, std::ostream* out)
{
    *out << row.name;
}

class CommandBehaviour : public CommandFolders, public ::testing::WithParamInterface<BehaviourRow> {};

} // namespace quillmark::testing
