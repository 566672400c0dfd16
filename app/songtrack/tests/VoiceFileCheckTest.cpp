/*
 * Exercises VoiceFileCheck with real temporary files, from Start through the verdict a waiting
 * caller gets to the reports its owner receives. The reports wait in the message queue until a
 * test pumps it, so the tests can look at the state in between. RecordingOwner turns the reports
 * into one string, which fixes their order, the running state at each and the lock held around it.
 * Cancelling, restarting or destroying a check must leave its queued reports unheard.
 */
#include <gtest/gtest.h>

#include "app/songtrack/FileDigest.h"
#include "app/songtrack/VoiceFileCheck.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

// Records each report with whether the check still counted as running, and that every
// report came under the owner's lock.
struct RecordingOwner : VoiceFileCheck::Owner {
    void RunCheckReport(const std::function<void()>& report) override {
        const juce::ScopedLock held(lock);
        // Set only while the lock is held, so an event that arrives any other way is marked
        // unlocked and fails the string comparison.
        locked = true;
        report();
        locked = false;
    }
    void VoiceCheckStarted() override { Add("started"); }
    void VoiceFilesMismatched() override { Add("mismatched"); }
    void VoiceCheckCompleted(bool passed) override { Add(passed ? "passed" : "failed"); }
    void Add(const juce::String& event) {
        // Reads the check's state at the moment of the report. The completion is expected without
        // "running", so the check must stop counting as running before it calls
        // VoiceCheckCompleted.
        events.add(event + (check->IsRunning() ? " running" : "") + (locked ? "" : " unlocked"));
    }
    juce::CriticalSection lock;
    bool locked = false;
    VoiceFileCheck* check = nullptr;
    juce::StringArray events;
};

struct CheckedFiles {
    CheckedFiles() {
        folder.getFile().getChildFile("voice.nvv").replaceWithText("a voice");
        folder.getFile().getChildFile("voice.lib").replaceWithText("its library");
    }
    juce::File Voice() const { return folder.getFile().getChildFile("voice.nvv"); }
    juce::File Library() const { return folder.getFile().getChildFile("voice.lib"); }
    juce::TemporaryFile folder{"VoiceFileCheck"};
    // Declared after folder, whose path it uses, and initialised before the constructor body runs,
    // so the directory is there when the files are written.
    bool made = folder.getFile().createDirectory().wasOk();
};

struct CheckFixture {
    CheckFixture() {
        juce::MessageManager::getInstance();
        owner.check = &check;
    }
    // The owner comes before the check that refers to it, so it is still alive while the check is
    // destroyed.
    RecordingOwner owner;
    VoiceFileCheck check{owner};
    CheckedFiles files;
};

}  // namespace

// The verdict is there for a waiting render as soon as the check's thread has it; the
// reports reach the message thread after it, under the owner's lock, and the check runs
// until the last of them.
TEST(VoiceFileCheck, ReportsItsVerdictFromTheLoadUntilTheMessageThreadHasIt) {
    const struct {
        const char* what;
        bool library;
        bool voiceMatches;
        bool libraryMatches;
        VoiceFileCheck::Wait wait;
        const char* events;
    } cases[] = {
        {"voice alone", false, true, true, VoiceFileCheck::Wait::kPassed, "started running,passed"},
        {"voice and library", true, true, true, VoiceFileCheck::Wait::kPassed, "started running,passed"},
        {"another voice file", false, false, true, VoiceFileCheck::Wait::kFailed,
         "started running,mismatched running,failed"},
        {"another library", true, true, false, VoiceFileCheck::Wait::kFailed,
         "started running,mismatched running,failed"},
    };
    for (const auto& c : cases) {
        CheckFixture fixture;
        EXPECT_FALSE(fixture.check.IsRunning()) << c.what;
        EXPECT_EQ(fixture.check.WaitForVerdict(0), VoiceFileCheck::Wait::kPassed) << c.what;
        const juce::String voiceHash = c.voiceMatches ? FileDigest(fixture.files.Voice()) : FileDigest(juce::File());
        const juce::String libraryHash =
            c.libraryMatches ? FileDigest(fixture.files.Library()) : FileDigest(juce::File());
        fixture.check.Start(fixture.files.Voice(), c.library ? fixture.files.Library() : juce::File(), voiceHash,
                            libraryHash);
        EXPECT_TRUE(fixture.check.IsRunning()) << c.what;
        // This blocks the thread that would deliver the messages, so the verdict has to arrive
        // without the queue being pumped.
        EXPECT_EQ(fixture.check.WaitForVerdict(10000), c.wait) << c.what;
        EXPECT_TRUE(fixture.check.IsRunning()) << c.what;  // its news is still on the way
        ASSERT_TRUE(PumpMessagesUntil([&] { return !fixture.check.IsRunning(); })) << c.what;
        PumpMessagesFor(50);
        EXPECT_EQ(fixture.owner.events.joinIntoString(","), c.events) << c.what;
        // With the reports delivered there is nothing left to wait for and the answer is kPassed
        // again, after a failed check too; the failure is known from the owner's events.
        EXPECT_EQ(fixture.check.WaitForVerdict(0), VoiceFileCheck::Wait::kPassed) << c.what;
    }
}

TEST(VoiceFileCheck, ACheckCancelledOrReplacedIsNeverHeardFrom) {
    CheckFixture fixture;
    const juce::String wrong = FileDigest(juce::File());
    fixture.check.Start(fixture.files.Voice(), juce::File(), wrong, wrong);
    fixture.check.Cancel();
    EXPECT_FALSE(fixture.check.IsRunning());
    PumpMessagesFor(200);
    EXPECT_TRUE(fixture.owner.events.isEmpty()) << fixture.owner.events.joinIntoString(",");

    fixture.check.Start(fixture.files.Voice(), juce::File(), wrong, wrong);
    // Had the replaced check been heard, its wrong digest would add a mismatch to the events. The
    // library digest is wrong here too, but without a library file it plays no part.
    fixture.check.Start(fixture.files.Voice(), juce::File(), FileDigest(fixture.files.Voice()), wrong);
    ASSERT_TRUE(PumpMessagesUntil([&] { return !fixture.check.IsRunning(); }));
    PumpMessagesFor(200);
    EXPECT_EQ(fixture.owner.events.joinIntoString(","), "started running,passed");
}

// A track going away stops the check's thread; its posted reports find no one.
TEST(VoiceFileCheck, ACheckGoneBeforeItsReportsArriveDropsThem) {
    juce::MessageManager::getInstance();
    RecordingOwner owner;
    CheckedFiles files;
    {
        VoiceFileCheck check{owner};
        owner.check = &check;
        check.Start(files.Voice(), juce::File(), FileDigest(files.Voice()), {});
        // The verdict is in but nothing has been pumped, so the reports are still undelivered when
        // the check is destroyed at the end of this block.
        EXPECT_EQ(check.WaitForVerdict(10000), VoiceFileCheck::Wait::kPassed);
    }
    PumpMessagesFor(200);
    EXPECT_TRUE(owner.events.isEmpty()) << owner.events.joinIntoString(",");
}

}  // namespace cantelo
