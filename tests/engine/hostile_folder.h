#pragma once

// Program folders whose transfer-file names are not plain files of the
// engine's own (links, second names, FIFOs, folders): the fixtures and row
// types shared by the engine's tests of every platform, each adding the rows
// it can make.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "engine_fixture.h"
#include "platform_files.h"

namespace quillmark::testing {

// What a row puts into the program folder; `document` lies outside it.
struct HostileFolderMaker {
    std::filesystem::path path;
    std::filesystem::path document;

    void file(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(path / name, std::ios::binary) << bytes;
    }
    void folder(const std::string& name) const { std::filesystem::create_directory(path / name); }
    void secondNameOutside(const std::string& name) const { std::filesystem::create_hard_link(document, path / name); }
};

inline const std::string kHostileKey = " 0 \r\nA\r\n";
inline const std::string kHostileData = "AB\r\n";
// The products of 65, 66 and 10 with the digest of the key "A", 129.
inline const std::string kHostileEncoded = "8385 8514 1290 ";
inline const std::string kOutsideDocument = "the user's own document\n";

// A folder the built engine runs in, the exit status it must end with and the
// message.ect it must leave.
struct HostileFolderRow {
    const char* name;
    void (*prepare)(const HostileFolderMaker& folder);
    int exitStatus;
    std::string message;
};

inline void PrintTo(const HostileFolderRow& row, std::ostream* out)
{
    *out << row.name;
}

class HostileFolder : public EngineFolder, public ::testing::WithParamInterface<HostileFolderRow> {
protected:
    void SetUp() override
    {
        EngineFolder::SetUp();
        m_outside = m_folder.string() + "-outside";
        std::filesystem::create_directories(m_outside);
        std::ofstream(m_outside / "document", std::ios::binary) << kOutsideDocument;
        ASSERT_TRUE(shareWithEveryone(m_outside / "document"));
        m_documentAccess = accessOf(m_outside / "document");
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_outside, ignored);
        EngineFolder::TearDown();
    }

    std::filesystem::path m_outside;
    std::string m_documentAccess; // as it was before the run
};

// A way to give message.ect a name that leads to data.ect in `folder`.
struct MessageNamingTheDataRow {
    const char* name;
    void (*make)(const std::filesystem::path& folder);
};

inline void PrintTo(const MessageNamingTheDataRow& row, std::ostream* out)
{
    *out << row.name;
}

// The test names of the rows above: their own names.
struct RowName {
    template <typename Row> std::string operator()(const ::testing::TestParamInfo<Row>& row) const
    {
        return row.param.name;
    }
};

class MessageNamingTheData : public EngineFolder, public ::testing::WithParamInterface<MessageNamingTheDataRow> {};

} // namespace quillmark::testing
