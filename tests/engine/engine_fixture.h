#pragma once

// A fresh temporary folder per test, with helpers to put transfer files into
// it and read them back byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace quillmark::testing {

class EngineFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        m_folder = std::filesystem::temp_directory_path() / ("quillmark-engine-" + std::to_string(random()));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    void put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(m_folder / name, std::ios::binary);
        out << bytes;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(m_folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(m_folder / name); }

    std::filesystem::path m_folder;
};

// std::string from a literal that may hold NUL bytes.
template <std::size_t N> std::string bytes(const char (&text)[N])
{
    return std::string(text, N - 1);
}

} // namespace quillmark::testing
