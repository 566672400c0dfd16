#include <gtest/gtest.h>

#include <cmath>

#include "app/common/ScoreIds.h"
#include "app/songedits/NotePhonemeRanges.h"
#include "app/songtrack/tests/InstalledTinyVoice.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/songtrack/tests/TrackSnapshot.h"

namespace cantelo {

using namespace SongTrackTesting;

// Measure edits on a track that sings with the tiny voice: the engine analyses the
// moved song again, the user's timing is carried over to the notes that survive, and
// undo and redo give back exactly what was there.

namespace {

constexpr double kSpacing = 0.005;
// The note moved whole by the user, found by its length, which no other note has.
constexpr int kMovedNoteDuration = 600;
constexpr double kMovedNoteShift = 0.025;

struct Song {
    juce::StringArray tracks;
    std::vector<double> timing;

    static Song Take(NWSingerWrapper& wrapper) {
        Song s;
        const Score& score = wrapper.GetScore();
        for (const EventTrack* track : std::initializer_list<const EventTrack*>{
                 score.tempoTrack, score.timeSignatureTrack, score.keyTrack, &score.dynamicsTrack, &score.noteTrack})
            s.tracks.add(CanonicalTree(track->tree));
        wrapper.GetDurationParameters(s.timing, false);
        return s;
    }
    bool operator==(const Song& o) const { return tracks == o.tracks && timing == o.timing; }
};

// Every value at least 5 ms after the one before it, the first at least 5 ms.
::testing::AssertionResult InOrder(const std::vector<double>& timing) {
    for (size_t i = 0; i < timing.size(); ++i) {
        const double bound = i == 0 ? kSpacing : timing[i - 1] + kSpacing - 1e-9;
        if (timing[i] < bound)
            return ::testing::AssertionFailure() << "value " << i << " is " << timing[i] << ", below " << bound;
    }
    return ::testing::AssertionSuccess();
}

class MeasureTiming : public ::testing::Test {
protected:
    void SetUp() override {
        juce::MessageManager::getInstance();
        // Rests between some notes, so that the labels hold silences of their own, and a
        // tempo mark inside the song that moves with its measure.
        const struct {
            int clock, duration;
            const char* lyric;
        } notes[] = {{960, 480, kSa},  {1440, 480, kKu},  {2880, 960, kRa},  {4200, kMovedNoteDuration, kSa},
                     {6000, 480, kKu}, {8000, 960, kRa}, {12000, 480, kSa}};
        for (const auto& n : notes) ASSERT_TRUE(score().noteTrack.Add(JapaneseNote(n.clock, n.duration, n.lyric), nullptr));
        ASSERT_TRUE(score().tempoTrack->Add(TempoTrack::MakeEvent(3840, 90.0), nullptr));
        ASSERT_TRUE(wrapper.LoadVoice(TinyVoice()) && wrapper.SetSampleRate(48000));
        ASSERT_NO_FATAL_FAILURE(AdjustTiming());
        undo().clearUndoHistory();
    }

    // One note moved whole later, and a run of short states where the spacing of the
    // user's values pushes a neighbour to within 5 ms of its default.
    void AdjustTiming() {
        std::vector<double> defaults, timing;
        wrapper.GetDurationParameters(defaults, true);
        timing = defaults;
        const auto [first, end] = MovedNoteValues();
        ASSERT_LT(first, end);
        for (size_t i = first; i < end; ++i) timing[i] += kMovedNoteShift;
        ASSERT_NO_FATAL_FAILURE(PushNeighbourNearItsDefault(defaults, timing));
        ASSERT_TRUE(wrapper.ChangeDurationParameters(timing, 0));
        wrapper.GetDurationParameters(timing, false);
        const auto pushedNearDefault = [&](size_t i) {
            return timing[i] != defaults[i] && std::abs(timing[i] - defaults[i]) <= kSpacing;
        };
        size_t pushed = 0;
        for (size_t i = 0; i < timing.size(); ++i) pushed += pushedNearDefault(i) ? 1 : 0;
        ASSERT_GT(pushed, 0u);
    }

    // Values k and k + 2 moved so that k + 1 and k + 2 must be pushed later, the latter
    // to within 5 ms of its default, with steps of 6.5 to 20 ms and 9 to 13 ms.
    static void PushNeighbourNearItsDefault(const std::vector<double>& defaults, std::vector<double>& timing) {
        for (size_t k = 1; k + 3 < defaults.size(); ++k) {
            const double step = defaults[k + 1] - defaults[k];
            const double next = defaults[k + 2] - defaults[k + 1];
            if (step < 0.0065 || step > 0.02 || next < 0.009 || next > 0.013) continue;
            timing[k] = defaults[k] + step - 0.0014;
            timing[k + 2] = defaults[k + 2] - 0.0074;
            return;
        }
        FAIL() << "no run of short states";
    }

    // The timing indices of the note moved whole.
    std::pair<size_t, size_t> MovedNoteValues() {
        std::vector<std::string> labels;
        wrapper.GetDurationLabels(labels);
        const NoteTrack& notes = score().noteTrack;
        for (int i = 0; i < notes.GetNumEvents(); ++i) {
            if (static_cast<int>(notes.GetEvent(i)[ScoreIds::Duration]) != kMovedNoteDuration) continue;
            int first = 0, count = 0;
            if (!FindNotePhonemeRange(notes, i, labels, first, count)) break;
            return {5 * static_cast<size_t>(first), 5 * static_cast<size_t>(first + count)};
        }
        return {0, 0};
    }

    Score& score() { return wrapper.GetScore(); }
    juce::UndoManager& undo() { return wrapper.GetUndoManager(); }

    NWSingerWrapper wrapper{true, nullptr, nullptr, nullptr, nullptr};
};

}  // namespace

TEST_F(MeasureTiming, EditsCarryTheTimingInOrderAndUndoAndRedoGiveItBackExactly) {
    struct Case {
        bool insert;
        int clock;
        unsigned count;
        const char* name;
    };
    const Case cases[] = {
        {true, 500, 1, "Insert Measure"},    // in the first measure: the first note moves far
        {true, 4000, 3, "Insert Measures"},  // after the first measure, over the tempo mark
        {false, 0, 1, "Delete Measure"},     // three notes go, the rest move back
        {false, 7680, 2, "Delete Measures"},  // the last notes go, the moved note stays
    };
    const Song original = Song::Take(wrapper);
    const auto [oldFirst, oldEnd] = MovedNoteValues();
    std::vector<double> oldDefaults;
    wrapper.GetDurationParameters(oldDefaults, true);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.insert ? wrapper.InsertMeasure(c.clock, c.count) : wrapper.DeleteMeasure(c.clock, c.count));
        EXPECT_EQ(undo().getUndoDescriptions(), juce::StringArray(c.name));  // one step
        const Song edited = Song::Take(wrapper);
        EXPECT_NE(edited.tracks, original.tracks);
        EXPECT_TRUE(InOrder(edited.timing));

        // The moved note keeps its distance from the defaults of its new place, to the
        // tick.
        std::vector<double> defaults;
        wrapper.GetDurationParameters(defaults, true);
        const auto [first, end] = MovedNoteValues();
        ASSERT_EQ(end - first, oldEnd - oldFirst);
        for (size_t i = 0; i < end - first; ++i)
            EXPECT_NEAR(edited.timing[first + i] - defaults[first + i],
                        original.timing[oldFirst + i] - oldDefaults[oldFirst + i], 0.0025)
                << i;

        ASSERT_TRUE(undo().undo());
        EXPECT_TRUE(Song::Take(wrapper) == original);
        ASSERT_TRUE(undo().redo());
        EXPECT_TRUE(Song::Take(wrapper) == edited);
        ASSERT_TRUE(undo().undo());
        EXPECT_TRUE(Song::Take(wrapper) == original);
        undo().clearUndoHistory();
    }
}

TEST_F(MeasureTiming, UndoingATimingChangePutsBackTheListAsItStood) {
    const Song before = Song::Take(wrapper);
    std::vector<double> timing = before.timing;
    const auto [first, end] = MovedNoteValues();
    for (size_t i = first; i < end; ++i) timing[i] -= kMovedNoteShift;
    ASSERT_TRUE(wrapper.ChangeDurationParameters(timing, 0));
    EXPECT_NE(Song::Take(wrapper).timing, before.timing);
    ASSERT_TRUE(undo().undo());
    EXPECT_EQ(Song::Take(wrapper).timing, before.timing);
}

}  // namespace cantelo
