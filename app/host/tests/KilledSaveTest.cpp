#include <gtest/gtest.h>

#include "app/common/AtomicFile.h"
#include "app/host/ProjectFile.h"

// A child process saving a large project in a loop is killed at random moments: the
// file on disk is always one whole project, and the next save clears what the killed
// one left behind. Until a first save has landed, a round waits for it before its kill,
// however slowly a loaded machine starts the child.
TEST(KilledSave, TheFileIsAlwaysAWholeProject) {
    const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                  .getNonexistentChildFile("cantelo-killed-save", "", false);
    ASSERT_TRUE(folder.createDirectory());
    const juce::File target = folder.getChildFile("big.nwsln");
    juce::Random random(20261218);
    int lastGeneration = 0;
    for (int round = 0; round < 12; ++round) {
        juce::ChildProcess child;
        ASSERT_TRUE(child.start(juce::StringArray(juce::String(CANTELO_SAVE_LOOP_CHILD), target.getFullPathName()), 0));
        const juce::uint32 giveUp = juce::Time::getMillisecondCounter() + 60000;
        while (!target.existsAsFile() && child.isRunning() &&
               juce::Time::getMillisecondCounter() < giveUp)
            juce::Thread::sleep(5);
        juce::Thread::sleep(40 + random.nextInt(400));
        ASSERT_TRUE(child.kill());
        child.waitForProcessToFinish(5000);
        if (!target.existsAsFile()) continue;  // killed before its first save
        const ValueTreeReadResult read = ProjectFile::Read(target);
        ASSERT_TRUE(read.Succeeded()) << "round " << round << ": " << read.error;
        const int generation = read.tree["Generation"];
        ASSERT_GE(generation, 1);
        const juce::MemoryBlock* block = read.tree["Block"].getBinaryData();
        ASSERT_NE(block, nullptr);
        bool whole = true;
        for (size_t i = 0; i < block->getSize() && whole; i += 4096)
            whole = static_cast<juce::uint8>((*block)[i]) == static_cast<juce::uint8>(generation);
        EXPECT_TRUE(whole) << "round " << round;
        lastGeneration = generation;
    }
    EXPECT_GT(lastGeneration, 0) << "no round got as far as a save";

    juce::ValueTree small(ProjectFile::kRootType);
    ASSERT_TRUE(ProjectFile::WriteTreeAtomically(target, small));
    EXPECT_TRUE(AtomicFile::FindLeftoverTemporaries(target).isEmpty());
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
    folder.deleteRecursively();
}
