#pragma once

// A program folder and a folder of files that must never change, one pair per
// test, and the rows of what may sit under a transfer file's name: shared by
// the file-access tests of every platform, each adding the rows it can make.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>

namespace quillmark::testing {

class FileAccess : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        for (char& c : name)
            if (c == '/')
                c = '-';
        m_root = std::filesystem::temp_directory_path()
            / ("quillmark-access-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + name);
        std::filesystem::remove_all(m_root);
        m_folder = m_root / "program";
        m_outside = m_root / "outside";
        std::filesystem::create_directories(m_folder);
        std::filesystem::create_directories(m_outside);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    static std::string contents(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void put(const std::filesystem::path& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    std::set<std::string> folderNames() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::filesystem::path m_root;
    std::filesystem::path m_folder; // the program folder
    std::filesystem::path m_outside; // a folder of files that must never change
};

// What may sit under a transfer file's name when it is written; `outsideFile`
// is a document in the folder outside.
struct HostileName {
    const char* name;
    void (*make)(const std::filesystem::path& name, const std::filesystem::path& outsideFile);
};

inline void PrintTo(const HostileName& row, std::ostream* out)
{
    *out << row.name;
}

inline std::string rowName(const ::testing::TestParamInfo<HostileName>& info)
{
    return info.param.name;
}

class HostileWrite : public FileAccess, public ::testing::WithParamInterface<HostileName> {};

} // namespace quillmark::testing
