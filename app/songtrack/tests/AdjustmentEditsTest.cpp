#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/songedits/AdjustmentChanges.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

// A track with one note and a voice, ready for edits. The callbacks are hooked up after the setup
// and the undo history is cleared last, so a test starts with no recorded calls and nothing to
// undo. The callbacks capture this, so the object must stay where it was built.
struct AdjustTrack {
    AdjustTrack() {
        EXPECT_TRUE(track.wrapper.GetScore().noteTrack.Add(JapaneseNote(480, 960, kSa), nullptr));
        juce::ValueTree voice = MakeVoice("Adjust");
        EXPECT_TRUE(track.wrapper.SetVoice(voice));
        EXPECT_TRUE(track.wrapper.SyncScoreToEngine());
        track.wrapper.onBeginEdit = [this] { calls.add("begin"); };
        track.wrapper.onEndEdit = [this] { calls.add("end"); };
        undo().clearUndoHistory();
    }
    juce::UndoManager& undo() { return track.wrapper.GetUndoManager(); }
    TestTrack track;
    juce::StringArray calls;
};

// Keeps the name of each changed property in order, repeats included; the values are not recorded.
struct CountingTreeListener : juce::ValueTree::Listener {
    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& property) override {
        properties.add(property.toString());
    }
    juce::StringArray properties;
};

}  // namespace

TEST(AdjustmentEdits, CurveChangesAreNamedByTheirKindAndReachTheEngine) {
    AdjustTrack adjust;
    NWSingerWrapper& wrapper = adjust.track.wrapper;
    const struct {
        int kind;
        const char* name;
    } cases[] = {{7, "Change Volume"},        {8, "Change Pitch"},         {9, "Change Vibrato Amplitude"},
                 {10, "Change Vibrato Frequency"}, {6, "Change Alpha Details"}, {12, "Change Huskiness"}};
    // The calls are cleared for each kind, so "begin end" proves that this one change opened and
    // closed exactly one edit.
    for (const auto& c : cases) {
        adjust.calls.clear();
        ASSERT_TRUE(wrapper.ChangeFrameParameters(c.kind, {0.25, 0.5}, 10)) << c.name;
        EXPECT_EQ(adjust.undo().getUndoDescription(), c.name);
        EXPECT_EQ(adjust.calls.joinIntoString(" "), "begin end");
        std::vector<double> stored;
        // Reads four frames from frame 9. The two values were written at 10 and 11, so frames 9
        // and 12 on either side must still read -2e10, the mark of a frame without a value.
        wrapper.GetFrameParameters(c.kind, stored, false, 9, 4, false);
        EXPECT_EQ(stored, (std::vector<double>{-2e10, 0.25, 0.5, -2e10})) << c.name;
        EXPECT_DOUBLE_EQ(wrapper.GetFrameParameterAt(c.kind, false, 11), 0.5);
        EXPECT_TRUE(adjust.track.engine->state.curves.count(static_cast<uint64_t>(c.kind))) << c.name;
        EXPECT_NE(wrapper.GetFrameParameterAt(c.kind, true, 10), -1e10) << c.name;
    }
    // A frame before the start answers -1e10, which is distinct from the -2e10 of an unset frame
    // within a curve.
    EXPECT_EQ(wrapper.GetFrameParameterAt(7, false, -1), -1e10);
}

TEST(AdjustmentEdits, AKindWithoutACurveOpensNoEdit) {
    AdjustTrack adjust;
    // Kind 11 lies between the curve kinds 10 and 12 but is not one itself. The refusal must come
    // before the begin callback, as no end would follow it.
    EXPECT_FALSE(adjust.track.wrapper.ChangeFrameParameters(11, {0.5}, 0));
    EXPECT_TRUE(adjust.calls.isEmpty());  // the owner is never left suspended
    EXPECT_FALSE(adjust.undo().canUndo());
}

TEST(AdjustmentEdits, VibratoAmplitudeAndFrequencyChangeInOneStep) {
    AdjustTrack adjust;
    NWSingerWrapper& wrapper = adjust.track.wrapper;
    EXPECT_TRUE(wrapper.ChangeVibrato(9, {0.1}, 0, 10, {0.2}, 0));
    EXPECT_EQ(adjust.undo().getUndoDescription(), "Change Vibrato");
    // A second change with the same description must stay a step of its own and not merge with the
    // first.
    EXPECT_TRUE(wrapper.ChangeVibrato(9, {0.3}, 0, 10, {0.4}, 0));
    EXPECT_DOUBLE_EQ(wrapper.GetFrameParameterAt(9, false, 0), 0.3);
    // One undo takes back both curves of the second change: amplitude goes from 0.3 to 0.1 and
    // frequency from 0.4 to 0.2.
    ASSERT_TRUE(adjust.undo().undo());
    EXPECT_DOUBLE_EQ(wrapper.GetFrameParameterAt(9, false, 0), 0.1);
    EXPECT_DOUBLE_EQ(wrapper.GetFrameParameterAt(10, false, 0), 0.2);
}

TEST(AdjustmentEdits, GlobalValuesAreUndoableAndHeardByListeners) {
    AdjustTrack adjust;
    NWSingerWrapper& wrapper = adjust.track.wrapper;
    CountingTreeListener listener;
    // A null listener must be tolerated and must not keep the real one from being added.
    wrapper.AddGlobalParameterListener(nullptr);
    wrapper.AddGlobalParameterListener(&listener);

    // The kinds run from 0 to 4, so 5 is the first one out of range: no callback, no undo step.
    wrapper.ChangeGlobalParameter(5, 1.0);
    EXPECT_TRUE(adjust.calls.isEmpty());
    EXPECT_FALSE(adjust.undo().canUndo());

    const char* names[] = {"Change Global Tune", "Change Global Vibrato Amplitude",
                           "Change Global Vibrato Frequency", "Change Global Alpha Details",
                           "Change Global Huskiness"};
    // The kind is also the index into names, so the order of that array must follow the kind
    // numbers.
    for (int kind = 0; kind < 5; ++kind) {
        adjust.calls.clear();
        wrapper.ChangeGlobalParameter(kind, 0.5);
        EXPECT_EQ(adjust.undo().getUndoDescription(), names[kind]);
        EXPECT_EQ(adjust.calls.joinIntoString(" "), "begin end");
        EXPECT_DOUBLE_EQ(wrapper.GetGlobalParameter(kind), 0.5);
    }
    EXPECT_TRUE(listener.properties.contains("GlobalTune"));
    EXPECT_TRUE(listener.properties.contains("GlobalHusky"));
    // Undoes only the last change of the loop, kind 4, which returns to 0.0.
    ASSERT_TRUE(adjust.undo().undo());
    EXPECT_DOUBLE_EQ(wrapper.GetGlobalParameter(4), 0.0);
    // The listener is declared after the track and so destroyed before it; without this the
    // wrapper could be left with a dangling pointer.
    wrapper.RemoveGlobalParameterListener(&listener);
}

TEST(AdjustmentEdits, StyleMixAndTuningAreUndoable) {
    AdjustTrack adjust;
    NWSingerWrapper& wrapper = adjust.track.wrapper;
    wrapper.ChangeGlobalInterpolationRatio({0.25, 0.75});
    EXPECT_EQ(adjust.undo().getUndoDescription(), "Change Emotion Parameters");
    std::vector<double> ratios;
    wrapper.GetGlobalInterpolationRatio(ratios);
    EXPECT_EQ(ratios, (std::vector<double>{0.25, 0.75}));

    wrapper.ChangeTuningPitch(0.1);
    EXPECT_EQ(adjust.undo().getUndoDescription(), "Change Tuning Pitch");
    EXPECT_DOUBLE_EQ(wrapper.GetTuningPitch(), 0.1);
    // The tuning pitch reaches the engine unscaled, as its log F0 shift.
    EXPECT_DOUBLE_EQ(adjust.track.engine->state.shift, 0.1);
    // The steps come back in reverse order: this undo resets the tuning only, and the next one
    // restores the mix to 1.0 and 0.0.
    ASSERT_TRUE(adjust.undo().undo());
    EXPECT_DOUBLE_EQ(wrapper.GetTuningPitch(), 0.0);
    ASSERT_TRUE(adjust.undo().undo());
    wrapper.GetGlobalInterpolationRatio(ratios);
    EXPECT_EQ(ratios, (std::vector<double>{1.0, 0.0}));
}

TEST(AdjustmentEdits, TimingChangesAreOneStepAndKeepTheirSpacing) {
    AdjustTrack adjust;
    NWSingerWrapper& wrapper = adjust.track.wrapper;
    std::vector<double> defaults;
    wrapper.GetDurationParameters(defaults, true);
    ASSERT_FALSE(defaults.empty());
    std::vector<double> changed = defaults;
    changed[3] += 0.02;
    // The run holds a single value and is written from index 3, so only that boundary is asked to
    // move, by 0.02 s.
    EXPECT_TRUE(wrapper.ChangeDurationParameters({changed[3]}, 3));
    EXPECT_EQ(adjust.undo().getUndoDescription(), "Change Timing");
    std::vector<double> current;
    wrapper.GetDurationParameters(current, false);
    EXPECT_DOUBLE_EQ(current[3], changed[3]);
    ASSERT_TRUE(adjust.undo().undo());
    wrapper.GetDurationParameters(current, false);
    // The whole list is compared, so a neighbour left displaced by the undo would show as well.
    EXPECT_EQ(current, defaults);
}

// Two ways to the same timing must agree: a change given a run and its start, and a set given the
// full list with that run already written in. The cases put the run inside the list, over all of
// it, and over either end.
TEST(AdjustmentEdits, ATimingChangeSetsTheTimingWithItsRunWrittenWhereItFalls) {
    const struct {
        const char* what;
        int start;
        int lengthPastTheList;  // the run's length less the list's
    } cases[] = {
        {"the whole list", 0, 0},
        {"all but the last value", 0, -1},
        {"a few values inside", 3, -12},
        {"as long as the list, from the second value", 1, 0},
        {"as long as the list, from before its start", -1, 0},
        {"longer than the list", 0, 2},
    };
    for (const auto& c : cases) {
        // Two separate tracks, so that neither result is built on the other's edit.
        AdjustTrack changed;
        AdjustTrack set;
        std::vector<double> defaults;
        changed.track.wrapper.GetDurationParameters(defaults, true);
        // The shortest case is 12 values shorter than the list, so the list must be longer than
        // that for the run to hold anything.
        ASSERT_GT(defaults.size(), 12u) << c.what;
        const auto length = static_cast<int64_t>(defaults.size()) + c.lengthPastTheList;
        std::vector<double> run;
        std::vector<double> written = defaults;
        // Values that fall outside the list stay in the run but are not written. With start -1,
        // the value at i = 0 falls at -1 and is dropped, and the one at i = 1 goes to index 0.
        for (int64_t i = 0; i < length; ++i) {
            const int64_t at = c.start + i;
            const double base =
                at >= 0 && at < static_cast<int64_t>(defaults.size()) ? defaults[static_cast<size_t>(at)] : 0.0;
            // The offsets cycle through 0.02, 0.025 and 0.03, so a run written one place off would
            // differ from the expected list.
            run.push_back(base + 0.02 + 0.005 * static_cast<double>(i % 3));
            if (at >= 0 && at < static_cast<int64_t>(written.size())) written[static_cast<size_t>(at)] = run.back();
        }
        // The undo manager takes ownership of the action and performs it at once.
        ASSERT_TRUE(changed.undo().perform(new DurationParameterChange(changed.track.wrapper, run, c.start, false)))
            << c.what;
        ASSERT_TRUE(set.track.wrapper.SetDurationParametersFromTree(written)) << c.what;
        std::vector<double> fromChange, fromSet;
        changed.track.wrapper.GetDurationParameters(fromChange, false);
        set.track.wrapper.GetDurationParameters(fromSet, false);
        EXPECT_EQ(fromChange, fromSet) << c.what;
        // Guards against both tracks agreeing merely because neither changed.
        EXPECT_NE(fromChange, defaults) << c.what;
        ASSERT_TRUE(changed.undo().undo()) << c.what;
        changed.track.wrapper.GetDurationParameters(fromChange, false);
        EXPECT_EQ(fromChange, defaults) << c.what << ": undone";
    }
}

// Aligning moves the start of a note's vowel onto the start of the note, which pushes the
// consonant before it ahead of the note. Only notes that start in the given tick range are
// treated.
TEST(AdjustmentEdits, VowelsAlignToTheirNotesStartsInTheRange) {
    TestTrack track;
    NWSingerWrapper& wrapper = track.wrapper;
    ASSERT_TRUE(wrapper.GetScore().noteTrack.Add(JapaneseNote(960, 480, kSa), nullptr));
    ASSERT_TRUE(wrapper.GetScore().noteTrack.Add(JapaneseNote(1440, 480, kSa), nullptr));
    ASSERT_TRUE(wrapper.LoadVoice(MakeVoice("Vowels")));
    NWSingerWrapper::PhonemeTables japanese;
    japanese.vowels = [](int language) {
        return language == 0 ? juce::StringArray{"a", "i", "u", "e", "o"} : juce::StringArray();
    };
    std::vector<double> before;
    wrapper.GetDurationParameters(before, false);
    // The range is empty though a note starts at 960, so nothing is aligned and no undo step
    // appears.
    EXPECT_FALSE(wrapper.AlignVowelsToNotes(960, 960, japanese));
    EXPECT_FALSE(wrapper.GetUndoManager().canUndo());

    // Labels pau s a s a pau: the first note's "a" starts at boundary 9, the second's at 19.
    ASSERT_TRUE(wrapper.AlignVowelsToNotes(900, 1000, japanese));
    EXPECT_EQ(wrapper.GetUndoManager().getUndoDescription(), "Change Timing");
    std::vector<double> after;
    wrapper.GetDurationParameters(after, false);
    ASSERT_EQ(after.size(), before.size());
    // Boundary 9 ends the fifth state of "s", where "a" begins. It must land on the note's start,
    // tick 960, which is 0.5 s here.
    EXPECT_NEAR(after[9], 0.5, 1e-9);
    EXPECT_EQ(after[19], before[19]);  // outside the range
    // The boundaries pushed ahead of the vowel must stay in order, at least 0.005 s apart; the
    // 1e-9 allows for rounding.
    for (size_t i = 1; i < after.size(); ++i) EXPECT_GE(after[i] - after[i - 1], 0.005 - 1e-9) << i;

    NWSingerWrapper::PhonemeTables none;
    none.vowels = [](int) { return juce::StringArray(); };
    // Takes back the alignment first, so that the list can be compared with before again.
    ASSERT_TRUE(wrapper.GetUndoManager().undo());
    // The range covers both notes, but with an empty vowel table no phoneme counts as a vowel: the
    // call still succeeds and moves nothing.
    ASSERT_TRUE(wrapper.AlignVowelsToNotes(0, 3000, none));
    wrapper.GetDurationParameters(after, false);
    EXPECT_EQ(after, before);
}

}  // namespace cantelo
