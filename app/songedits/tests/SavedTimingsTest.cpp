// Carrying a saved song's timing over to the phonemes a track sings in its place: the
// saved segments, the track's labels and notes and a timing list, no engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"
#include "app/document/TempoTrack.h"
#include "app/songedits/SavedTimings.h"
#include "app/songedits/SongTrackCurves.h"
#include "engine/api/INWScore.h"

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

}  // namespace
