#pragma once

// Runs of the built engine in which message.ect can be created but the result
// cannot be written to it whole: the fixture and row type shared by the tests
// of every platform, each adding the rows it can make.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "engine_fixture.h"
#include "engine_program.h"

namespace quillmark::testing {

// What a row works with: the program folder, which it may move to a file
// system of its own, and what undoes what it made.
struct WriteFailureSetup {
    std::filesystem::path folder;
    std::function<void()> undo;
    std::string notRunnable; // why this machine cannot make the case

    void put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
};

// The key "A" (digest 129), a text whose products take 10,000 bytes and
// numbers that decode to 10,000 characters: each result far larger than what
// the rows let reach the disk.
inline const std::string kFailureEncodeKey = " 0 \r\nA\r\n";
inline const std::string kFailureDecodeKey = " 1 \r\nA\r\n";
inline const std::string kFailureText(2000, 'A');
inline std::string failureNumbers()
{
    std::string numbers;
    for (int i = 0; i < 10000; ++i)
        numbers += "8385 ";
    return numbers;
}

// A row: it prepares the folder and runs the engine there (nothing: the
// machine cannot make the case, said in notRunnable); message.ect must then
// hold `message` (nothing: it is still the empty folder the row made).
struct WriteFailureRow {
    const char* name;
    std::optional<EngineRun> (*run)(WriteFailureSetup& setup);
    std::optional<std::string> message;
};

inline void PrintTo(const WriteFailureRow& row, std::ostream* out)
{
    *out << row.name;
}

class ResultWriteFailure : public EngineFolder, public ::testing::WithParamInterface<WriteFailureRow> {
protected:
    void TearDown() override
    {
        if (m_setup.undo)
            m_setup.undo();
        EngineFolder::TearDown();
    }

    WriteFailureSetup m_setup;
};

} // namespace quillmark::testing
