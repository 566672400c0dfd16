#include <gtest/gtest.h>

#include "app/songtrack/FileDigest.h"
#include "app/songtrack/VerifiedDigestCache.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/songtrack/tests/TrackSnapshot.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

// Writes each callback down as text in order of arrival, so that one comparison of the joined
// string catches a missing, extra or swapped event. The wrapper is handed its plain address, and
// it is declared after the track and so destroyed first; it has to be removed from voiceListeners
// before the scope ends.
struct CheckListener : NWSingerWrapper::VoiceListener {
    void VoiceChanged(juce::ValueTree information, juce::ValueTree) override {
        events.add("changed " + information["CharacterName"].toString());
    }
    void VoiceHashCheckStarted() override { events.add("started"); }
    void VoiceHashCheckCompleted(bool passed) override { events.add(passed ? "matched" : "mismatched"); }
    juce::StringArray events;
};

// A voice with a library file beside its voice file, both with their digests.
juce::ValueTree VoiceWithLibrary(const juce::String& name) {
    juce::ValueTree voice = MakeVoice(name);
    // The library goes beside the voice file, in the same name and version folders, as in
    // Changing/1.0.0/Changing.nvv further down.
    const juce::File library =
        VoicesFolder().getChildFile(name).getChildFile("1.0.0").getChildFile(name + ".lib");
    library.replaceWithText("library of " + name);
    voice.setProperty("VoiceLibFileName", name + ".lib", nullptr);
    // Taken after the text is written, so it matches the file on disk; a case that wants a
    // mismatch overwrites the property afterwards.
    voice.setProperty("VoiceLibHash", FileDigest(library), nullptr);
    return voice;
}

}  // namespace

TEST(VoiceLoading, OnlyFilesMatchingTheirDigestsAreLoaded) {
    juce::MessageManager::getInstance();
    juce::ValueTree wrongVoice = MakeVoice("WrongVoice");
    wrongVoice.setProperty("VoiceHash", "00000000000000000000000000000000", nullptr);
    juce::ValueTree noHash = MakeVoice("NoHash");
    noHash.removeProperty("VoiceHash", nullptr);
    juce::ValueTree wrongLibrary = VoiceWithLibrary("WrongLibrary");
    // Only the library's digest is replaced. The voice file's own still matches, so the refusal
    // has to come from the library.
    wrongLibrary.setProperty("VoiceLibHash", FileDigest(juce::File()), nullptr);
    juce::ValueTree upperCase = MakeVoice("UpperCase");
    // The same digest in other letter case has to load, so the comparison may not depend on case.
    upperCase.setProperty("VoiceHash", upperCase["VoiceHash"].toString().toUpperCase(), nullptr);
    const struct {
        const char* what;
        juce::ValueTree information;
        bool loads;
    } cases[] = {
        {"matching voice file", MakeVoice("Matching"), true},
        {"matching voice and library", VoiceWithLibrary("Both"), true},
        {"digits written in capitals", upperCase, true},
        {"another voice file", wrongVoice, false},
        {"no digest", noHash, false},
        {"another library", wrongLibrary, false},
    };
    for (const auto& c : cases) {
        TestTrack track;
        CheckListener listener;
        track.wrapper.voiceListeners.add(&listener);
        // The count comes from a free function and not from the track, so earlier cases may have
        // raised it; it is compared with this reading and not with zero.
        const int loads = StandInVoiceLoads();
        EXPECT_EQ(track.wrapper.SetVoice(c.information), c.loads) << c.what;
        EXPECT_EQ(track.wrapper.HasVoice(), c.loads) << c.what;
        if (!c.loads) {
            EXPECT_EQ(StandInVoiceLoads(), loads) << c.what;  // the voice's code never ran
            // No messages are pumped on this path, so the mismatch has to be reported before
            // SetVoice returns.
            EXPECT_EQ(listener.events.joinIntoString(" "), "mismatched") << c.what;
        } else {
            EXPECT_TRUE(PumpMessagesUntil([&] { return listener.events.contains("matched"); })) << c.what;
            // For the voice Matching this reads "changed Matching started matched": the change is
            // told before the check, and the verdict comes last.
            EXPECT_EQ(listener.events.joinIntoString(" "), "changed " + c.information["CharacterName"].toString() +
                                                               " started matched")
                << c.what;
            EXPECT_FALSE(track.wrapper.IsVoiceCheckRunning());
            EXPECT_TRUE(track.wrapper.HasVoice()) << c.what;
        }
        track.wrapper.voiceListeners.remove(&listener);
    }
}

TEST(VoiceLoading, AVoiceFileChangedSinceItsLastCheckIsReadAgain) {
    juce::ValueTree voice = MakeVoice("Changing");
    {
        // This track is gone before the file is rewritten, so a digest remembered from its load
        // matters to the next track only if it is kept outside both.
        TestTrack track;
        ASSERT_TRUE(track.wrapper.SetVoice(voice));
    }
    const juce::File file = VoicesFolder().getChildFile("Changing/1.0.0/Changing.nvv");
    file.replaceWithText("stand-in voice Changing, altered");
    TestTrack track;
    // The tree still carries the digest of the old text. An answer remembered from the first load
    // would let the altered file through here.
    EXPECT_FALSE(track.wrapper.SetVoice(voice));
    // With the digest brought up to date, the same track takes the same file, which shows that a
    // refusal does not bar later loads.
    voice.setProperty("VoiceHash", FileDigest(file), nullptr);
    EXPECT_TRUE(track.wrapper.SetVoice(voice));
    EXPECT_EQ(VerifiedDigestCache::Digest(file), FileDigest(file));
}

TEST(VoiceLoading, ANewLoadCancelsTheRunningCheckWhoseVerdictIsNeverHeard) {
    juce::MessageManager::getInstance();
    TestTrack track;
    CheckListener listener;
    track.wrapper.voiceListeners.add(&listener);
    ASSERT_TRUE(track.wrapper.SetVoice(MakeVoice("FirstCheck")));
    // Nothing is pumped between the two loads, so the first check's start and verdict are still
    // undelivered when this load cancels it.
    ASSERT_TRUE(track.wrapper.SetVoice(MakeVoice("SecondCheck")));
    ASSERT_TRUE(PumpMessagesUntil([&] { return listener.events.contains("matched"); }));
    // An event of the first check that came after the second's verdict would escape a comparison
    // made at once.
    PumpMessagesFor(200);  // let every message arrive
    EXPECT_EQ(listener.events.joinIntoString(" "), "changed FirstCheck changed SecondCheck started matched");
    EXPECT_EQ(track.wrapper.GetVoiceInformation()["CharacterName"].toString(), "SecondCheck");
    track.wrapper.voiceListeners.remove(&listener);
}

// The check counts as running from the load itself, not from when its news reaches the
// message thread, so playback can neither sing the voice before it nor fall silent in
// the middle of the song when the news comes; a render that may wait has the verdict
// from the check's own thread.
TEST(VoiceLoading, TheCheckRunsFromTheLoadUntilItsVerdictReachesTheMessageThread) {
    juce::MessageManager::getInstance();
    TestTrack track;
    EXPECT_FALSE(track.wrapper.IsVoiceCheckRunning());
    // With no check to wait for, even a wait of no length answers kPassed and not a timeout.
    EXPECT_EQ(track.wrapper.WaitForVoiceCheck(0), NWSingerWrapper::VoiceCheckWait::kPassed);
    CheckListener listener;
    track.wrapper.voiceListeners.add(&listener);
    ASSERT_TRUE(track.wrapper.SetVoice(MakeVoice("CheckedFromTheLoad")));
    EXPECT_TRUE(track.wrapper.IsVoiceCheckRunning());
    EXPECT_EQ(track.wrapper.WaitForVoiceCheck(10000), NWSingerWrapper::VoiceCheckWait::kPassed);
    // The flag falls on the message thread, which is this one, and it has pumped nothing since the
    // load. The verdict is in, yet the check still counts as running.
    EXPECT_TRUE(track.wrapper.IsVoiceCheckRunning());  // its news is still on the way
    ASSERT_TRUE(PumpMessagesUntil([&] { return !track.wrapper.IsVoiceCheckRunning(); }));
    EXPECT_EQ(listener.events.joinIntoString(" "), "changed CheckedFromTheLoad started matched");

    // A load that is refused leaves no check running.
    ASSERT_TRUE(track.wrapper.SetVoice(MakeVoice("CheckCancelled")));
    juce::ValueTree wrong = MakeVoice("NeverChecked");
    wrong.setProperty("VoiceHash", "00000000000000000000000000000000", nullptr);
    // The check of CheckCancelled is still open here, as nothing was pumped since its load. The
    // refusal has to end that one too, after which a wait answers as if no check had been made.
    EXPECT_FALSE(track.wrapper.SetVoice(wrong));
    EXPECT_FALSE(track.wrapper.IsVoiceCheckRunning());
    EXPECT_EQ(track.wrapper.WaitForVoiceCheck(0), NWSingerWrapper::VoiceCheckWait::kPassed);
    track.wrapper.voiceListeners.remove(&listener);
}

TEST(VoiceLoading, AFailedAnalyserLeavesTheTrackAbleToLoadAgain) {
    TestTrack track;
    // The tests' language data has no Korean analysis.
    EXPECT_FALSE(track.wrapper.SetVoice(MakeVoice("Korean", "ko_KR")));
    // There was no earlier voice to fall back on, so the failure leaves no voice information at
    // all. A track that already sings keeps its voice instead, as a later test shows.
    EXPECT_FALSE(track.wrapper.GetVoiceInformation().isValid());
    EXPECT_FALSE(track.wrapper.HasVoice());
    EXPECT_TRUE(track.wrapper.LoadVoice(MakeVoice("AfterKorean")));
    EXPECT_TRUE(track.wrapper.IsEditable());
}

TEST(VoiceLoading, LoadVoiceIsUndoableOnceATrackHasAVoice) {
    TestTrack track;
    juce::StringArray calls;
    // The hooks are logged to show that a load is bracketed by one begin and one end, and that a
    // refused tree opens no edit.
    track.wrapper.onBeginEdit = [&] { calls.add("begin"); };
    track.wrapper.onEndEdit = [&] { calls.add("end"); };
    ASSERT_TRUE(track.wrapper.GetScore().noteTrack.Add(JapaneseNote(480, 480, kSa), nullptr));

    juce::ValueTree notAVoice("Voice");
    notAVoice.setProperty("CharacterName", "x", nullptr);
    notAVoice.setProperty("VoiceFileName", "x.nvv", nullptr);
    juce::ValueTree unnamed = MakeVoice("Unnamed");
    unnamed.removeProperty("CharacterName", nullptr);
    // An invalid tree, a tree with only two names in it, and a complete voice without its
    // character name are each refused.
    for (const auto& bad : {juce::ValueTree(), notAVoice, unnamed}) EXPECT_FALSE(track.wrapper.LoadVoice(bad));
    EXPECT_TRUE(calls.isEmpty());

    // Parameters restored before the voice apply with the first load.
    juce::ValueTree param("Parameter");
    param.setProperty("VocoderLogF0", 0.25, nullptr);
    track.wrapper.SetParametersFromTree(param);
    ASSERT_TRUE(track.wrapper.LoadVoice(MakeVoice("FirstLoad")));
    EXPECT_EQ(calls.joinIntoString(" "), "begin end");
    // The first load is bracketed as an edit but leaves no undo step, so a user cannot step back
    // to a track without a voice.
    EXPECT_FALSE(track.wrapper.GetUndoManager().canUndo());
    EXPECT_DOUBLE_EQ(track.wrapper.GetTuningPitch(), 0.25);
    // The note was added before there was a voice, so its phonemes have to come from this load.
    EXPECT_EQ(PhonemesOf(track.wrapper, 0), "s,a");

    track.wrapper.ChangeGlobalParameter(0, 0.5);
    ASSERT_TRUE(track.wrapper.LoadVoice(MakeVoice("SecondLoad")));
    EXPECT_EQ(track.wrapper.GetUndoManager().getUndoDescription(), "Load Voice");
    EXPECT_EQ(track.wrapper.GetVoiceInformation()["CharacterName"].toString(), "SecondLoad");
    EXPECT_DOUBLE_EQ(track.wrapper.GetGlobalParameter(0), 0.5);  // the user's value stays
    EXPECT_DOUBLE_EQ(track.wrapper.GetTuningPitch(), 0.25);
    // The load is the newest step, above the parameter change, so a single undo brings FirstLoad
    // back.
    ASSERT_TRUE(track.wrapper.GetUndoManager().undo());
    EXPECT_EQ(track.wrapper.GetVoiceInformation()["CharacterName"].toString(), "FirstLoad");
}

TEST(VoiceLoading, AVoiceChangeWithoutAnAnalyserLeavesTheTrackAsItWas) {
    TestTrack track;
    ASSERT_TRUE(track.wrapper.GetScore().noteTrack.Add(JapaneseNote(480, 960, kSa), nullptr));
    ASSERT_TRUE(track.wrapper.LoadVoice(MakeVoice("Kept")));
    std::vector<double> timing;
    track.wrapper.GetDurationParameters(timing, false);
    // The new value is worked out from the one read back, so the edit is sure to differ from the
    // current timing.
    ASSERT_TRUE(track.wrapper.ChangeDurationParameters({timing[4] + 0.02}, 4));
    ASSERT_TRUE(track.wrapper.ChangeFrameParameters(7, {0.5, 0.5}, 20));
    track.wrapper.ChangeGlobalParameter(0, 0.5);
    juce::UndoManager& undo = track.wrapper.GetUndoManager();
    ASSERT_TRUE(undo.undo());  // a redo step the failed change must keep
    const TrackSnapshot before = TrackSnapshot::Take(track.wrapper, *track.engine);
    const juce::String undoBefore = undo.getUndoDescription();
    // The description alone would not show a step added under the same name or one lost further
    // down; the stored size does.
    const int stepsBefore = undo.getNumberOfUnitsTakenUpByStoredCommands();

    // The tests' language data has no Korean analysis.
    EXPECT_FALSE(track.wrapper.LoadVoice(MakeVoice("Korean", "ko_KR")));
    EXPECT_EQ(track.wrapper.GetVoiceInformation()["CharacterName"].toString(), "Kept");
    EXPECT_TRUE(track.wrapper.HasVoice());
    EXPECT_TRUE(track.wrapper.IsEditable());
    EXPECT_EQ(before.Differences(TrackSnapshot::Take(track.wrapper, *track.engine)), "");
    EXPECT_EQ(undo.getUndoDescription(), undoBefore);
    EXPECT_EQ(undo.getNumberOfUnitsTakenUpByStoredCommands(), stepsBefore);
    // An UndoManager drops its redo steps when a new action is performed, so a surviving redo
    // shows that the failed change recorded nothing, not even something it took back.
    ASSERT_TRUE(undo.canRedo());
    ASSERT_TRUE(undo.redo());
    EXPECT_DOUBLE_EQ(track.wrapper.GetGlobalParameter(0), 0.5);
    // After the redo three steps are stored: timing, curve and global parameter. Three undos empty
    // the history, and Kept remains because neither its first load nor the note, added with a null
    // undo manager, is a step.
    ASSERT_TRUE(undo.undo());
    ASSERT_TRUE(undo.undo());
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(track.wrapper.GetVoiceInformation()["CharacterName"].toString(), "Kept");
    EXPECT_FALSE(undo.canUndo());
}

TEST(VoiceLoading, ReleasedEnginesReloadWithTheTracksTimingAndCurves) {
    TestTrack track;
    ASSERT_TRUE(track.wrapper.GetScore().noteTrack.Add(JapaneseNote(480, 960, kSa), nullptr));
    ASSERT_TRUE(track.wrapper.LoadVoice(MakeVoice("Reloaded")));
    std::vector<double> timing;
    track.wrapper.GetDurationParameters(timing, false);
    ASSERT_TRUE(track.wrapper.ChangeDurationParameters({timing[4] + 0.02}, 4));
    ASSERT_TRUE(track.wrapper.ChangeFrameParameters(7, {0.5, 0.5}, 20));
    // Read after the edit, so the comparison fails if the reload brings back the engine's own
    // timing without the change made by hand.
    std::vector<double> before;
    track.wrapper.GetDurationParameters(before, false);
    const FakeSingerEngine::State engineBefore = track.engine->state;

    track.wrapper.ReleaseEngine();
    EXPECT_FALSE(track.wrapper.HasVoice());
    EXPECT_FALSE(track.wrapper.IsEditable());
    // Releasing drops the engine but keeps the voice's tree, and ReloadVoice, which takes no
    // argument, depends on that.
    EXPECT_TRUE(track.wrapper.GetVoiceInformation().isValid());

    track.wrapper.ReloadVoice();
    EXPECT_TRUE(track.wrapper.IsEditable());
    std::vector<double> after;
    track.wrapper.GetDurationParameters(after, false);
    EXPECT_EQ(after, before);
    EXPECT_EQ(track.engine->state, engineBefore);

    // Unlike ReleaseEngine, this forgets the voice information as well, so nothing is left to
    // reload.
    track.wrapper.UnloadVoice();
    EXPECT_FALSE(track.wrapper.GetVoiceInformation().isValid());
    EXPECT_FALSE(track.wrapper.HasVoice());
}

}  // namespace cantelo
