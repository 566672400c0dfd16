/*
 * Tests the helpers for saving through a second file and a rename: replacing the target, reporting
 * failures, keeping permissions and removing leftovers. Each test works on real files inside its
 * own ScratchFolder, so the tests share no files and need no order.
 */
#include "platform/FileReplace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Makes a uniquely named folder and removes it with its contents when the test ends, also after a
// failed ASSERT. path stays empty when the folder could not be made; each test checks this first,
// or its files would land at the root.
struct ScratchFolder {
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cantelo-replace-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in place, so pattern then holds the
        // real path.
        path = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~ScratchFolder() {
        // With an error code remove_all reports a failed removal there and does not throw file
        // system errors out of the destructor.
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

void WriteText(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the caller's next step.
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(FileReplace, RenameOverReplacesTheTargetAndLeavesNoSource) {
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path.empty());
    const std::string target = scratch.path + "/song.nwsln";
    const std::string written = scratch.path + "/.song.nwsln-1.saving";
    WriteText(target, "old");
    WriteText(written, "new");
    // The sync comes before the rename so that the new content is on disk before the target's name
    // refers to it.
    ASSERT_TRUE(cantelo::platform::SyncFileToDisk(written));
    std::string error;
    ASSERT_TRUE(cantelo::platform::RenameOver(written, target, &error)) << error;
    EXPECT_EQ(ReadText(target), "new");
    EXPECT_FALSE(std::filesystem::exists(written));
}

TEST(FileReplace, FailuresSayWhyAndLeaveTheTargetAlone) {
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path.empty());
    const std::string target = scratch.path + "/song.nwsln";
    WriteText(target, "old");
    std::string error;
    EXPECT_FALSE(cantelo::platform::RenameOver(scratch.path + "/missing", target, &error));
    EXPECT_NE(error.find(scratch.path), std::string::npos) << error;
    EXPECT_EQ(ReadText(target), "old");
    // Cleared so that the last check cannot pass on the text RenameOver left.
    error.clear();
    EXPECT_FALSE(cantelo::platform::SyncFileToDisk(scratch.path + "/missing", &error));
    EXPECT_FALSE(error.empty());
}

TEST(FileReplace, TheNewFileKeepsTheOldOnesPermissions) {
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path.empty());
    const std::string target = scratch.path + "/keys.xml";
    const std::string written = scratch.path + "/.keys.xml-1.saving";
    WriteText(target, "old");
    WriteText(written, "new");
    // Owner read and write only, usually narrower than the mode a new file gets, so a target that
    // took over the written file's mode would show.
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_TRUE(cantelo::platform::RenameOver(written, target));
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(FileReplace, OnlyAnAbandonedFileIsRemoved) {
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path.empty());
    const std::string path = scratch.path + "/.song.nwsln-1.saving";
    {
        // The test never writes the file itself, so its existence below comes from the mark. Both
        // marks end with this scope, which leaves the file without a holder for the removal that
        // follows.
        cantelo::platform::WritingMark mark(path);
        ASSERT_TRUE(mark.Held());
        cantelo::platform::WritingMark again(path);
        EXPECT_FALSE(again.Held()) << "a second writer of one file";
        EXPECT_FALSE(cantelo::platform::RemoveIfAbandoned(path)) << "its writer still holds it";
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    EXPECT_TRUE(cantelo::platform::RemoveIfAbandoned(path));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(cantelo::platform::RemoveIfAbandoned(path)) << "nothing is left to remove";
}
