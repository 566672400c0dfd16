// Carrying a saved song's timing over to the phonemes a track sings in its place: the
// saved segments, the track's labels and notes and a timing list, no engine.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"
#include "app/document/TempoTrack.h"
#include "app/songedits/ParameterTreeIds.h"
#include "app/songedits/SavedTimings.h"
#include "app/songedits/SongTrackCurves.h"
#include "app/songedits/TimingDifferences.h"
#include "engine/api/INWScore.h"

namespace cantelo {

namespace {

using SongTrackCurves::kNoUserValue;

juce::ValueTree CarriedNote(int clock, const char* phonemes) {
    juce::ValueTree note =
        NoteTrack::MakeEvent(clock, 480, "ka", 60, static_cast<int>(nwsinger2::kNWSlurNone),
                             static_cast<int>(nwsinger2::kNWSyllabicSingle), false, false, false, 1, false);
    note.setProperty(ScoreIds::Phoneme, phonemes, nullptr);
    return note;
}

PhonemeSegment SavedSegment(int start, int first, int end) {
    PhonemeSegment segment;
    segment.start = start;
    segment.first = first;
    segment.end = end;
    return segment;
}

class SavedTimingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        notes.Add(CarriedNote(480, "k,a"), nullptr);
        notes.Add(CarriedNote(1920, "s,a"), nullptr);
    }

    NoteTrack notes;
    TempoTrack tempo;
    // The track sings pau | k a | br | s a: segments of 5, 10, 5 and 10 timing values.
    const std::vector<std::string> labels{"pau", "k", "a", "br", "s", "a", "pau"};
};

TEST_F(SavedTimingsTest, SegmentsOfEqualSizeTakeEveryValueOthersOnlyTheFirst) {
    // The last saved note held one phoneme where the track's holds two; the saved segment
    // that starts below 0 is not the track's and is passed over.
    const std::vector<PhonemeSegment> saved{SavedSegment(0, 0, 5), SavedSegment(-1, 5, 10),
                                            SavedSegment(480, 10, 20), SavedSegment(960, 20, 25),
                                            SavedSegment(1920, 25, 30)};
    std::vector<double> savedTimings;
    for (int i = 0; i < 30; ++i) savedTimings.push_back(100.0 + i);
    savedTimings[12] = kNoUserValue;
    std::vector<double> current(35, -1.0);
    CarrySavedTimings(savedTimings, saved, tempo, labels, notes, tempo, false, current);

    std::vector<double> expected(35, -1.0);
    for (int i = 0; i < 5; ++i) expected[static_cast<size_t>(i)] = 100.0 + i;
    for (int i = 0; i < 10; ++i) expected[static_cast<size_t>(5 + i)] = 110.0 + i;
    expected[7] = -1.0;  // unset in the saved list
    for (int i = 0; i < 5; ++i) expected[static_cast<size_t>(15 + i)] = 120.0 + i;
    expected[20] = 125.0;
    EXPECT_EQ(current, expected);
}

TEST_F(SavedTimingsTest, CarriedTimesMoveToTheSameTickOnTheTracksTempo) {
    TempoTrack savedTempo;
    ASSERT_TRUE(savedTempo.Replace(0, TempoTrack::MakeEvent(0, 60.0), nullptr));
    EXPECT_NEAR(SavedTimeOnTempo(2.0, savedTempo, tempo), 1.0, 1e-9);
    EXPECT_NEAR(SavedTimeOnTempo(2.0, tempo, tempo), 2.0, 1e-9);

    const std::vector<PhonemeSegment> saved{SavedSegment(0, 0, 5)};
    const std::vector<double> savedTimings{1.0, 2.0, kNoUserValue, 3.0, 4.0};
    std::vector<double> remapped(35, -1.0);
    CarrySavedTimings(savedTimings, saved, savedTempo, labels, notes, tempo, true, remapped);
    const std::vector<double> expected{0.5, 1.0, -1.0, 1.5, 2.0};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(remapped[i], expected[i], 1e-9) << i;
    EXPECT_EQ(remapped[5], -1.0);

    std::vector<double> kept(35, -1.0);
    CarrySavedTimings(savedTimings, saved, savedTempo, labels, notes, tempo, false, kept);
    EXPECT_EQ(kept[1], 2.0);
}

TEST_F(SavedTimingsTest, LabelsThatDoNotMatchTheNotesTakeNothing) {
    const std::vector<PhonemeSegment> saved{SavedSegment(0, 0, 5)};
    const std::vector<double> savedTimings(5, 1.0);
    std::vector<double> current(15, -1.0);
    CarrySavedTimings(savedTimings, saved, tempo, {"pau", "x", "y"}, notes, tempo, false, current);
    EXPECT_EQ(current, std::vector<double>(15, -1.0));
}

// A saved timing of 30 values in which every value from index 2 on differs from 1.0.
juce::ValueTree SavedTiming() {
    const std::vector<double> defaults(30, 1.0);
    std::vector<double> saved = defaults;
    for (size_t i = 2; i < saved.size(); ++i) saved[i] = 2.0 + static_cast<double>(i);
    return EncodeTimingDifferences(defaults, saved);
}

TEST_F(SavedTimingsTest, ASavedTimingIsReadOnlyAsFarAsTheSavedSegmentsReachWhateverItsLength) {
    const std::vector<PhonemeSegment> segments{SavedSegment(0, 0, 5), SavedSegment(480, 5, 10)};
    const std::vector<double> expected{kNoUserValue, kNoUserValue, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0};
    EXPECT_EQ(SavedTimingsWithin(SavedTiming(), segments), expected);
    juce::ValueTree endless = SavedTiming();
    endless.setProperty(ParameterTreeIds::Length, std::numeric_limits<int>::max(), nullptr);
    EXPECT_EQ(SavedTimingsWithin(endless, segments), expected);
    EXPECT_EQ(GetTimingDifferenceLength(endless), std::numeric_limits<int>::max());  // the saved tree is kept
    juce::ValueTree shorter = SavedTiming();
    shorter.setProperty(ParameterTreeIds::Length, 4, nullptr);
    EXPECT_EQ(SavedTimingsWithin(shorter, segments).size(), 4u);
    EXPECT_TRUE(SavedTimingsWithin(SavedTiming(), {}).empty());
}

TEST_F(SavedTimingsTest, ASavedTimingLaidOverTheTracksKeepsWhatItLeavesUnsetAndMovesOntoTheTempo) {
    std::vector<double> timings(30, -1.0);
    PlaceSavedTimings(SavedTiming(), tempo, tempo, false, timings);
    EXPECT_EQ(timings[1], -1.0);
    EXPECT_EQ(timings[2], 4.0);
    EXPECT_EQ(timings[29], 31.0);

    TempoTrack savedTempo;
    ASSERT_TRUE(savedTempo.Replace(0, TempoTrack::MakeEvent(0, 60.0), nullptr));
    PlaceSavedTimings(SavedTiming(), savedTempo, tempo, true, timings);
    EXPECT_EQ(timings[0], -1.0);
    EXPECT_NEAR(timings[2], 2.0, 1e-9);
    EXPECT_NEAR(timings[29], 15.5, 1e-9);

    // A saved timing of another length is not this track's: nothing is laid over it.
    std::vector<double> other(31, -1.0);
    PlaceSavedTimings(SavedTiming(), tempo, tempo, false, other);
    EXPECT_EQ(other, std::vector<double>(31, -1.0));
}

}  // namespace

}  // namespace cantelo
