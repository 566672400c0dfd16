#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/songedits/SameBitRuns.h"
#include "app/songtrack/tests/InstalledTinyVoice.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

constexpr int kChangeTicks = 480;
constexpr int kChangeRate = 48000;
constexpr const char* kVowelA = "\xe3\x81\x82";  // あ: one phoneme where さ and く have two

// A track on the engine's own singer with the tiny voice; keeping its reads, it reads the
// engine's own timing as the stretch the engine tells changed, else whole after every
// analysis.
struct ChangeReadTrack {
    explicit ChangeReadTrack(bool keptReads) : wrapper(true, nullptr, nullptr, nullptr, nullptr) {
        juce::MessageManager::getInstance();
        wrapper.KeepEditState(keptReads);
        NoteTrack& notes = wrapper.GetScore().noteTrack;
        const std::string lyrics[] = {kSa, kKu, kVowelA};
        for (int n = 0; n < 12; ++n)
            EXPECT_TRUE(notes.Add(JapaneseNote(960 + n * kChangeTicks, kChangeTicks, lyrics[n % 3]), nullptr));
        loaded = wrapper.LoadVoice(TinyVoice()) && wrapper.SetSampleRate(kChangeRate);
    }
    NWSingerWrapper wrapper;
    bool loaded = false;
};

enum class TrackStep { kLyric, kLengthen, kAddNote, kDeleteNote, kUndo, kRedo, kReloadVoice, kFailedRead };

struct TrackStepCase {
    const char* what;
    TrackStep step;
};

const TrackStepCase kTrackSteps[] = {
    {"a lyric of another phoneme count", TrackStep::kLyric},
    {"a note lengthened or shortened", TrackStep::kLengthen},
    {"a note added after the song", TrackStep::kAddNote},
    {"a note deleted", TrackStep::kDeleteNote},
    {"an edit undone", TrackStep::kUndo},
    {"an edit redone", TrackStep::kRedo},
    {"the voice loaded again", TrackStep::kReloadVoice},
    {"a read of the engine's timing that failed", TrackStep::kFailedRead},
};

void MakeTrackStep(ChangeReadTrack& track, TrackStep step, unsigned pick, bool failReads) {
    NWSingerWrapper& wrapper = track.wrapper;
    NoteTrack& notes = wrapper.GetScore().noteTrack;
    const int count = notes.GetNumEvents();
    const int index = static_cast<int>(pick % static_cast<unsigned>(count));
    juce::ValueTree note = notes.GetEvent(index).createCopy();
    wrapper.GetUndoManager().beginNewTransaction();
    switch (step) {
        case TrackStep::kLyric: {
            const char* const lyrics[] = {kSa, kKu, kVowelA};
            note.setProperty(ScoreIds::Lyric, juce::String::fromUTF8(lyrics[pick % 3]), nullptr);
            wrapper.ChangeNotes({index}, {note});
            return;
        }
        case TrackStep::kLengthen:
            note.setProperty(ScoreIds::Duration, kChangeTicks / 2 + static_cast<int>(pick % 3) * 120, nullptr);
            wrapper.ChangeNotes({index}, {note});
            return;
        case TrackStep::kAddNote: {
            const juce::ValueTree last = notes.GetEvent(count - 1);
            const int clock = static_cast<int>(last[ScoreIds::Clock]) + static_cast<int>(last[ScoreIds::Duration]);
            wrapper.AddNotes({JapaneseNote(clock + kChangeTicks * static_cast<int>(pick % 2), kChangeTicks, kSa)});
            return;
        }
        case TrackStep::kDeleteNote:
            if (count > 4) wrapper.DeleteNotes({index});
            return;
        case TrackStep::kUndo: wrapper.GetUndoManager().undo(); return;
        case TrackStep::kRedo: wrapper.GetUndoManager().redo(); return;
        case TrackStep::kReloadVoice: wrapper.ReloadVoice(); return;
        case TrackStep::kFailedRead: {
            // Asked of a finalised singer, the read fails, and the next one after the voice is
            // back cannot be told as a change of it.
            if (!failReads) {
                wrapper.ReloadVoice();
                return;
            }
            ISingerEngine& engine = wrapper.GetEngine();
            ASSERT_EQ(engine.Finalize(), 0);
            TimingListChange change;
            EXPECT_FALSE(engine.LastDefaultTimingChange(change));
            EXPECT_FALSE(engine.ReadDefaultTiming(0, 0, nullptr));
            wrapper.ReloadVoice();
            return;
        }
    }
}

TimingListChange ComparedWhole(const std::vector<double>& before, const std::vector<double>& after) {
    const size_t shorter = std::min(before.size(), after.size());
    const size_t first = SameBitRuns::AtStart(before.data(), after.data(), shorter);
    const size_t last = SameBitRuns::AtEnd(before.data() + before.size(), after.data() + after.size(), shorter - first);
    return {0, 0, first, before.size() - first - last, after.size() - first - last};
}

}  // namespace

// A track that reads only the stretch of the engine's own timing the engine tells
// changed holds, edit after edit, the timing a track reading it whole holds, and the
// change it tells of it is the stretch in which the whole reads before and after differ.
TEST(DefaultTimingChangeEngine, ToldStretchesOfTheEngineTimingAreWhatWholeReadsDifferIn) {
    ChangeReadTrack told(true);
    ChangeReadTrack whole(false);
    ASSERT_TRUE(told.loaded);
    ASSERT_TRUE(whole.loaded);
    std::vector<double> lastWhole;
    uint64_t lastNow = 0;
    int checked = 0;
    std::mt19937 random(32);
    for (int stepAt = 0; stepAt < 90; ++stepAt) {
        // Every kind of step first, then random ones, a third of them lyrics.
        const unsigned drawn = random();
        const size_t kinds = std::size(kTrackSteps);
        const TrackStepCase& step = stepAt < static_cast<int>(kinds) ? kTrackSteps[stepAt]
                                    : drawn % 3 == 0                 ? kTrackSteps[0]
                                                                     : kTrackSteps[drawn % kinds];
        const unsigned pick = drawn * 2654435761u;
        MakeTrackStep(told, step.step, pick, true);
        MakeTrackStep(whole, step.step, pick, false);
        const std::string where = "step " + std::to_string(stepAt) + ", " + step.what;
        const std::vector<double>* toldDefaults = told.wrapper.HeldDurationParameters(true);
        const std::vector<double>* wholeDefaults = whole.wrapper.HeldDurationParameters(true);
        ASSERT_NE(toldDefaults, nullptr) << where;
        ASSERT_NE(wholeDefaults, nullptr) << where;
        ASSERT_FALSE(wholeDefaults->empty()) << where;
        EXPECT_EQ(*toldDefaults, *wholeDefaults) << where;
        TimingListChange change;
        ASSERT_TRUE(told.wrapper.NumbersDefaultTiming(*toldDefaults, change)) << where;
        if (change.since != 0 && change.since == lastNow) {
            const TimingListChange expected = ComparedWhole(lastWhole, *wholeDefaults);
            EXPECT_EQ(change.first, expected.first) << where;
            EXPECT_EQ(change.before, expected.before) << where;
            EXPECT_EQ(change.after, expected.after) << where;
            ++checked;
        }
        if (step.step == TrackStep::kFailedRead) {
            EXPECT_EQ(change.since, 0u) << where;
        }
        lastNow = change.now;
        lastWhole = *wholeDefaults;
    }
    EXPECT_GT(checked, 60) << checked;
}

}  // namespace cantelo
