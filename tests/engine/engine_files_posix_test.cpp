// The folders with symbolic links and FIFOs under the transfer-file names,
// which only POSIX can make (engine_files_test.cpp runs the rows).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "hostile_folder.h"

using namespace quillmark::testing;

namespace {

// ASSERT_EQ needs a function returning void, and a failure leaves only this helper: the row's
// preparation goes on and the test runs without the FIFO.
void fifo(const HostileFolderMaker& folder, const std::string& name)
{
    ASSERT_EQ(::mkfifo((folder.path / name).c_str(), 0600), 0);
}

void linkOutside(const HostileFolderMaker& folder, const std::string& name)
{
    // The target is the document the test compares afterwards, so a write or a change of access
    // that followed the link would show there.
    std::filesystem::create_symlink(folder.document, folder.path / name);
}

// A bad message.ect is replaced and the run goes on to its normal end, while a bad key or data
// file counts as missing, with code 2 or 1.
const HostileFolderRow kPosixRows[] = {
    {"MessageLinkedOutside",
        [](const HostileFolderMaker& f) {
            f.file("key.ect", kHostileKey);
            f.file("data.ect", kHostileData);
            linkOutside(f, "message.ect");
        },
        0, kHostileEncoded},
    {"MessageFifo",
        [](const HostileFolderMaker& f) {
            f.file("key.ect", kHostileKey);
            f.file("data.ect", kHostileData);
            fifo(f, "message.ect");
        },
        0, kHostileEncoded},
    {"ResultCodeThroughALinkedMessage", [](const HostileFolderMaker& f) { linkOutside(f, "message.ect"); }, 2,
        "#error2\r\n"},
    {"DataFifo",
        [](const HostileFolderMaker& f) {
            // The key file has to be good here: it is checked before the data, and without it the
            // run would end with code 2 instead of 1.
            f.file("key.ect", kHostileKey);
            fifo(f, "data.ect");
        },
        1, "#error1\r\n"},
    {"DataLinkedOutside",
        [](const HostileFolderMaker& f) {
            f.file("key.ect", kHostileKey);
            linkOutside(f, "data.ect");
        },
        1, "#error1\r\n"},
    {"KeyFifo",
        [](const HostileFolderMaker& f) {
            fifo(f, "key.ect");
            f.file("data.ect", kHostileData);
        },
        2, "#error2\r\n"},
    {"KeyLinkedOutside",
        [](const HostileFolderMaker& f) {
            linkOutside(f, "key.ect");
            f.file("data.ect", kHostileData);
        },
        2, "#error2\r\n"},
};

// The tests themselves stand in engine_files_test.cpp; gtest joins rows and tests by suite name,
// and the prefix keeps these apart from the rows under Everywhere.
INSTANTIATE_TEST_SUITE_P(Posix, HostileFolder, ::testing::ValuesIn(kPosixRows), RowName{});

const MessageNamingTheDataRow kPosixNamings[] = {
    {"SymbolicLink",
        [](const std::filesystem::path& folder) {
            // A relative target is resolved from the folder holding the link, so message.ect leads
            // to the data.ect beside it.
            std::filesystem::create_symlink("data.ect", folder / "message.ect");
        }},
};

INSTANTIATE_TEST_SUITE_P(Posix, MessageNamingTheData, ::testing::ValuesIn(kPosixNamings), RowName{});

} // namespace
