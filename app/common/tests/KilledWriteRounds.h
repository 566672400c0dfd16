#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <functional>

#include "app/common/AtomicFile.h"

namespace cantelo {

// Drives a child program that writes one file over and over until it is killed, and
// kills it at random moments. The child is started as
//   program KIND TARGET MARKER [MODE]
// creates MARKER when its loop begins, and numbers its writes from 1; MODE "once"
// writes once and exits, "die-before-replace" kills itself on its second write just
// before the written file replaces the target.
struct KilledWriteRounds {
    juce::String program;
    juce::String kind;
    juce::File target;
    int rounds = 200;
    // Kills land within this many milliseconds of the child's loop beginning.
    int maxKillDelayMs = 100;
    // The generation of a whole file, or 0 for a missing or torn one (why says how).
    std::function<int(const juce::File& file, juce::String& why)> readGeneration;

    // Outside the target's folder, which must hold nothing but the target in the end.
    juce::File Marker() const {
        return target.getParentDirectory().getSiblingFile(target.getParentDirectory().getFileName() + ".started");
    }

    bool Start(juce::ChildProcess& child, const juce::String& mode = {}) const {
        Marker().deleteFile();
        juce::StringArray arguments{program, kind, target.getFullPathName(), Marker().getFullPathName()};
        if (mode.isNotEmpty()) arguments.add(mode);
        return child.start(arguments, 0);
    }

    static bool WaitFor(const std::function<bool()>& done, juce::ChildProcess& child) {
        const juce::uint32 giveUp = juce::Time::getMillisecondCounter() + 60000;
        while (!done() && child.isRunning() && juce::Time::getMillisecondCounter() < giveUp) juce::Thread::sleep(1);
        return done();
    }

    // Every kill leaves the target whole: the old write or the new one, never none.
    void KillAtRandomMoments(juce::Random& random) const {
        for (int round = 0; round < rounds; ++round) {
            juce::ChildProcess child;
            ASSERT_TRUE(Start(child)) << kind << " round " << round;
            ASSERT_TRUE(WaitFor([this] { return Marker().existsAsFile(); }, child)) << kind << " round " << round;
            // Until a first write has landed there is nothing the kill could lose.
            if (round == 0) ASSERT_TRUE(WaitFor([this] { return target.existsAsFile(); }, child));
            juce::Thread::sleep(random.nextInt(maxKillDelayMs + 1));
            ASSERT_TRUE(child.kill());
            child.waitForProcessToFinish(5000);
            ASSERT_TRUE(target.existsAsFile()) << kind << " round " << round << ": the killed write lost the file";
            juce::String why;
            ASSERT_GT(readGeneration(target, why), 0) << kind << " round " << round << ": " << why;
        }
    }

    // A kill exactly between writing and replacing keeps the old file, and the whole
    // new one it left behind goes with the next write.
    void KillBetweenWriteAndReplace() const {
        juce::ChildProcess child;
        ASSERT_TRUE(Start(child, "die-before-replace"));
        ASSERT_TRUE(child.waitForProcessToFinish(60000)) << kind;
        juce::String why;
        EXPECT_EQ(readGeneration(target, why), 1) << kind << ": " << why;
        const juce::Array<juce::File> leftovers = AtomicFile::FindLeftoverTemporaries(target);
        ASSERT_EQ(leftovers.size(), 1) << kind;
        EXPECT_EQ(readGeneration(leftovers.getFirst(), why), 2) << kind << ": the kill came before the write ended";
    }

    // The next write removes every temporary file the killed ones left.
    void WriteOnceLeavesNothingBehind() const {
        juce::ChildProcess child;
        ASSERT_TRUE(Start(child, "once"));
        ASSERT_TRUE(child.waitForProcessToFinish(60000));
        EXPECT_EQ(child.getExitCode(), 0u) << kind;
        juce::String why;
        EXPECT_EQ(readGeneration(target, why), 1) << kind << ": " << why;
        EXPECT_TRUE(AtomicFile::FindLeftoverTemporaries(target).isEmpty()) << kind;
        EXPECT_EQ(target.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1) << kind;
    }

    void Run(juce::Random& random) const {
        ASSERT_TRUE(target.getParentDirectory().createDirectory());
        KillAtRandomMoments(random);
        if (::testing::Test::HasFatalFailure()) return;
        KillBetweenWriteAndReplace();
        if (::testing::Test::HasFatalFailure()) return;
        WriteOnceLeavesNothingBehind();
        Marker().deleteFile();
    }
};

}  // namespace cantelo
