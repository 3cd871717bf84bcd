// The engine in a folder whose transfer-file names are not plain files of its
// own: it must end, report as for a file it cannot open, never write a file
// outside the folder, and never write the file it reads.

#include "quillmark/engine/engine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine_program.h"
#include "hostile_folder.h"
#include "platform_files.h"

using namespace quillmark::testing;

namespace {

// The run ends with the result or code it would give for a missing file;
// message.ect is a fresh owner-only file of the folder; the file outside keeps
// its content and its access.
TEST_P(HostileFolder, EndsAndWritesNothingOutside)
{
    const std::filesystem::path document = m_outside / "document";
    GetParam().prepare(HostileFolderMaker{m_folder, document});
    EXPECT_EQ(runEngineIn(m_folder).exitStatus, GetParam().exitStatus);

    const std::filesystem::path message = m_folder / "message.ect";
    const NameFacts facts = factsOf(message);
    ASSERT_TRUE(facts.regularFile); // and not read when it is a FIFO
    EXPECT_EQ(facts.names, 1u);
    EXPECT_TRUE(isOwnerOnly(message)) << accessOf(message);
    EXPECT_EQ(read("message.ect"), GetParam().message);

    std::ifstream in(document, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kOutsideDocument);
    EXPECT_EQ(accessOf(document), m_documentAccess);
}

// The rows every platform can make; the others add theirs.
const HostileFolderRow kRows[] = {
    {"MessageWithASecondNameOutside",
        [](const HostileFolderMaker& f) {
            f.file("key.ect", kHostileKey);
            f.file("data.ect", kHostileData);
            f.secondNameOutside("message.ect");
        },
        0, kHostileEncoded},
    {"KeyFolder",
        [](const HostileFolderMaker& f) {
            f.folder("key.ect");
            f.file("data.ect", kHostileData);
        },
        2, "#error2\r\n"},
    {"DataFolder",
        [](const HostileFolderMaker& f) {
            f.file("key.ect", kHostileKey);
            f.folder("data.ect");
        },
        1, "#error1\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Everywhere, HostileFolder, ::testing::ValuesIn(kRows), RowName{});

// A message.ect that names the data file is replaced by a file of its own: the
// input is read whole and left as it was.
TEST_P(MessageNamingTheData, IsReplacedAndTheDataReadWhole)
{
    const std::string text(3'000'000, 'A');
    std::string expected;
    for (std::size_t i = 0; i < text.size(); ++i)
        expected += "8385 ";
    put("key.ect", " 0 \r\nA\r\n");
    put("data.ect", text);
    GetParam().make(m_folder);
    quillmark::run_engine(m_folder);
    // Compared whole, reported by size: the texts run to megabytes.
    const std::string data = read("data.ect");
    const std::string message = read("message.ect");
    EXPECT_TRUE(data == text) << data.size() << " bytes of data.ect";
    EXPECT_TRUE(message == expected) << message.size() << " bytes of message.ect, " << expected.size() << " expected";
    const NameFacts facts = factsOf(m_folder / "message.ect");
    EXPECT_TRUE(facts.regularFile);
    EXPECT_EQ(facts.names, 1u);
}

const MessageNamingTheDataRow kNamings[] = {
    {"SecondName",
        [](const std::filesystem::path& folder) {
            std::filesystem::create_hard_link(folder / "data.ect", folder / "message.ect");
        }},
};

INSTANTIATE_TEST_SUITE_P(Everywhere, MessageNamingTheData, ::testing::ValuesIn(kNamings), RowName{});

} // namespace
