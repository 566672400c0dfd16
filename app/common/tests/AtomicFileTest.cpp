/*
 * Checks that replacing a file is all or nothing: the target ends up with its complete old content
 * or the complete new one. Content arrives through a callback, from memory or through a
 * PendingFile that some other writer fills, and the failures range from a writer giving up to a
 * full disk. Counting the files in the folder is half of the proof, since a temporary file left
 * behind would raise the count above one.
 */
#include "app/common/AtomicFile.h"

#include <gtest/gtest.h>

#include "app/common/tests/CommonTestSupport.h"
#include "app/common/tests/FullDisk.h"
#include "platform/FileReplace.h"

namespace cantelo {

TEST(AtomicFile, AStreamWriterReplacesTheTargetOnlyWhenItSucceeds) {
    struct Case {
        bool writerSucceeds;
        const char* expected;
        const char* why;
    };
    for (const Case& c : {Case{true, "new", "a finished writer's bytes replace the target"},
                          Case{false, "old", "a writer that gives up leaves the target as it was"}}) {
        TemporaryFolder scratch;
        const juce::File target = scratch.folder.getChildFile("song.midi");
        ASSERT_TRUE(target.replaceWithText("old"));
        // The writer sends its bytes in both cases and differs only in what it returns, so the
        // false case shows that bytes already written do not reach the target.
        const bool written = AtomicFile::Write(target, [&](juce::OutputStream& stream) {
            return stream.writeText("new", false, false, nullptr) && c.writerSucceeds;
        });
        EXPECT_EQ(written, c.writerSucceeds) << c.why;
        EXPECT_EQ(target.loadFileAsString(), c.expected) << c.why;
        EXPECT_TRUE(AtomicFile::FindLeftoverTemporaries(target).isEmpty()) << c.why;
        EXPECT_EQ(scratch.folder.getNumberOfChildFiles(juce::File::findFiles), 1) << c.why;
    }
}

TEST(AtomicFile, AStreamWriterIntoAMissingFolderFailsWithoutWriting) {
    TemporaryFolder scratch;
    const juce::File target = scratch.folder.getChildFile("missing/song.midi");
    bool called = false;
    EXPECT_FALSE(AtomicFile::Write(target, [&](juce::OutputStream&) { return called = true; }));
    // The missing folder is noticed before the writer runs, so no work is spent on content that
    // has nowhere to go.
    EXPECT_FALSE(called);
    EXPECT_FALSE(target.exists());
}

TEST(AtomicFile, AFullDiskKeepsTheOldFileAndLeavesNothingBehind) {
    FullDisk disk;
    ASSERT_TRUE(disk.Ready());
    const juce::File target = disk.folder.getChildFile("song.nwsln");
    ASSERT_TRUE(target.replaceWithText("old"));
    disk.Fill(FullDisk::kRoomBytes / 2);
    const juce::MemoryBlock tooLarge(static_cast<size_t>(FullDisk::kRoomBytes), true);
    EXPECT_FALSE(AtomicFile::Write(target, tooLarge.getData(), tooLarge.getSize()));
    disk.LiftLimit();
    EXPECT_EQ(target.loadFileAsString(), "old");
    // The one file is the target: the partly written temporary file went away with the failed
    // write.
    EXPECT_EQ(disk.CountFiles(), 1);
}

TEST(AtomicFile, LeftoversAreRemovedOnlyOnceANewerWriteHasLanded) {
    TemporaryFolder scratch;
    const juce::File target = scratch.folder.getChildFile("song.nwsln");
    const juce::File leftover = scratch.folder.getChildFile(".song.nwsln-1f.saving");
    ASSERT_TRUE(leftover.replaceWithText("the only copy"));

    // A write that fails leaves the leftover: it may hold the user's only copy.
    EXPECT_FALSE(AtomicFile::Write(target, [](juce::OutputStream&) { return false; }));
    EXPECT_TRUE(leftover.existsAsFile());
    EXPECT_FALSE(target.exists());

    // Another save of the same file, still running, keeps its temporary file.
    const juce::File running = scratch.folder.getChildFile(".song.nwsln-2e.saving");
    // Both .saving names belong to the same target; the held mark is what tells a save in progress
    // from a dead leftover.
    cantelo::platform::WritingMark runningSave(running.getFullPathName().toStdString());
    ASSERT_TRUE(runningSave.Held());
    EXPECT_TRUE(AtomicFile::Write(target, "new", 3));
    EXPECT_EQ(target.loadFileAsString(), "new");
    EXPECT_FALSE(leftover.exists());
    EXPECT_TRUE(running.existsAsFile());
}

TEST(AtomicFile, APendingFileFilledByAnotherWriterReplacesTheTargetOnCommit) {
    TemporaryFolder scratch;
    const juce::File target = scratch.folder.getChildFile("take.wav");
    ASSERT_TRUE(target.replaceWithText("old"));
    {
        // Leaving this block without Commit is the case under test: the destructor has to discard
        // the temporary file and leave the target alone.
        AtomicFile::PendingFile abandoned(target);
        ASSERT_TRUE(abandoned.IsValid());
        ASSERT_TRUE(abandoned.GetFile().replaceWithText("half"));
    }
    EXPECT_EQ(target.loadFileAsString(), "old");
    EXPECT_EQ(scratch.folder.getNumberOfChildFiles(juce::File::findFiles), 1);

    AtomicFile::PendingFile pending(target);
    ASSERT_TRUE(pending.GetFile().replaceWithText("new"));
    EXPECT_TRUE(pending.Commit()) << pending.GetError();
    EXPECT_EQ(target.loadFileAsString(), "new");
    EXPECT_EQ(scratch.folder.getNumberOfChildFiles(juce::File::findFiles), 1);
}

}  // namespace cantelo
