#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

using namespace SongTrackTesting;

namespace {

// A saved track: two notes, a moved timing value, a pitch curve, a global value, tuning.
juce::ValueTree SavedTrack(std::vector<double>& timing) {
    TestTrack source;
    NWSingerWrapper& wrapper = source.wrapper;
    EXPECT_TRUE(wrapper.GetScore().noteTrack.Add(JapaneseNote(480, 480, kSa), nullptr));
    EXPECT_TRUE(wrapper.GetScore().noteTrack.Add(JapaneseNote(960, 480, kKu), nullptr));
    EXPECT_TRUE(wrapper.LoadVoice(MakeVoice("Project")));
    wrapper.GetDurationParameters(timing, false);
    EXPECT_TRUE(wrapper.ChangeDurationParameters({timing[7] + 0.02}, 7));
    EXPECT_TRUE(wrapper.ChangeFrameParameters(8, {0.1, 0.2}, 60));
    wrapper.ChangeGlobalParameter(2, 0.25);
    wrapper.ChangeTuningPitch(0.03);
    wrapper.GetDurationParameters(timing, false);
    juce::ValueTree state("StateInformation");
    wrapper.GetState(state, false);
    return state;
}

}  // namespace

TEST(ProjectLoad, ASavedTrackLoadsAsOneUndoStep) {
    for (bool transfer : {false, true}) {
        std::vector<double> savedTiming;
        const juce::ValueTree saved = SavedTrack(savedTiming);
        TestTrack track;
        ASSERT_TRUE(track.wrapper.LoadVoice(MakeVoice("Target")));
        juce::StringArray calls;
        track.wrapper.onBeginEdit = [&] { calls.add("begin"); };
        track.wrapper.onEndEdit = [&] { calls.add("end"); };

        track.wrapper.LoadProject(juce::ValueTree(), MakeVoice("Project"), transfer, transfer, true);
        EXPECT_TRUE(calls.isEmpty());

        track.wrapper.LoadProject(saved, MakeVoice("Project"), transfer, transfer, true);
        EXPECT_EQ(calls.joinIntoString(" "), "begin end");
        EXPECT_EQ(track.wrapper.GetUndoManager().getUndoDescription(), "Load Project");
        EXPECT_EQ(track.wrapper.GetScore().noteTrack.GetNumEvents(), 2);
        EXPECT_EQ(PhonemesOf(track.wrapper, 1), "k,u");
        EXPECT_EQ(track.wrapper.GetVoiceInformation()["CharacterName"].toString(), "Project");
        std::vector<double> timing;
        track.wrapper.GetDurationParameters(timing, false);
        ASSERT_EQ(timing.size(), savedTiming.size()) << transfer;
        for (size_t i = 0; i < timing.size(); ++i) EXPECT_NEAR(timing[i], savedTiming[i], 1e-9) << transfer << " " << i;
        EXPECT_DOUBLE_EQ(track.wrapper.GetFrameParameterAt(8, false, 61), 0.2);
        EXPECT_DOUBLE_EQ(track.wrapper.GetGlobalParameter(2), 0.25);
        EXPECT_DOUBLE_EQ(track.wrapper.GetTuningPitch(), 0.03);

        ASSERT_TRUE(track.wrapper.GetUndoManager().undo());
        EXPECT_EQ(track.wrapper.GetScore().noteTrack.GetNumEvents(), 0);
        EXPECT_EQ(track.wrapper.GetVoiceInformation()["CharacterName"].toString(), "Target");
        EXPECT_DOUBLE_EQ(track.wrapper.GetTuningPitch(), 0.0);
    }
}
