#include "app/common/AtomicFile.h"

#include <gtest/gtest.h>

#include "app/common/tests/CommonTestSupport.h"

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
    EXPECT_FALSE(called);
    EXPECT_FALSE(target.exists());
}
