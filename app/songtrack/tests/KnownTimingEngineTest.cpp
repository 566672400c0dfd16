#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/TempoTrack.h"
#include "app/songtrack/tests/InstalledTinyVoice.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

constexpr int kTicks = 480;
constexpr int kRate = 48000;
constexpr int kBlock = 2048;

// A track on the engine's own singer with the tiny voice; with knownTiming off it sends
// every timing to the engine and reads the song's length from the engine's timing, and
// with keptState off it keeps nothing of one edit for the next (the engine's timing among
// it, read whole after every analysis).
struct TimedTrack {
    TimedTrack(bool knownTiming, bool staged, bool keptState = true)
        : wrapper(true, nullptr, nullptr, nullptr, nullptr) {
        juce::MessageManager::getInstance();
        wrapper.KeepEngineTimingKnown(knownTiming);
        wrapper.KeepEditState(keptState);
        NoteTrack& notes = wrapper.GetScore().noteTrack;
        const std::string lyrics[] = {kSa, kKu, kRa};
        for (int n = 0; n < 10; ++n)
            EXPECT_TRUE(notes.Add(JapaneseNote(960 + n * kTicks, kTicks, lyrics[n % 3]), nullptr));
        loaded = wrapper.LoadVoice(TinyVoice()) && wrapper.SetSampleRate(kRate);
        if (!staged) return;
        wrapper.SetAudioOffDeferrable(true);
        wrapper.onSwapEngineState = [](const std::function<void()>& swap) { swap(); };
        wrapper.SetEditsStagedWhilePlaying(true);
    }
    std::vector<double> Block(int64_t position) {
        std::vector<double> out;
        bool rendered = false;
        EXPECT_EQ(wrapper.RenderBlock(position, kBlock, kRate, false, out, &rendered), 0);
        return out;
    }
    // Whether the engine's timing the track holds was read as the stretch the engine told
    // had changed since the read before.
    bool DefaultsReadAsAToldChange() {
        const std::vector<double>* defaults = wrapper.HeldDurationParameters(true);
        TimingListChange change;
        return defaults != nullptr && wrapper.NumbersDefaultTiming(*defaults, change) && change.since != 0;
    }
    std::vector<double> EngineTiming() {
        std::vector<double> timing;
        wrapper.GetEngine().GetParameter(1, timing, -1e10, -1e10, true);
        return timing;
    }
    NWSingerWrapper wrapper;
    bool loaded = false;
};

enum class Edit {
    Lyric,
    Raise,
    Lengthen,
    Move,
    DragTiming,
    DragEnd,
    DragTimingBack,
    TimingToDefaults,
    Curve,
    Tempo,
    Emotion,
    Undo,
    Redo
};
constexpr int kEditKinds = 13;

const char* NameOf(Edit edit) {
    static const char* const names[] = {
        "lyric", "raise", "lengthen", "move", "drag timing", "drag the end", "drag timing back", "timing to defaults",
        "curve", "tempo", "emotion",  "undo", "redo"};
    return names[static_cast<int>(edit)];
}

// One user edit, made the same way on any track; pick chooses the note, value or place.
void MakeEdit(NWSingerWrapper& track, Edit edit, unsigned pick) {
    NoteTrack& notes = track.GetScore().noteTrack;
    const int index = static_cast<int>(pick % static_cast<unsigned>(notes.GetNumEvents()));
    juce::ValueTree note = notes.GetEvent(index).createCopy();
    std::vector<double> timing, defaults;
    track.GetDurationParameters(timing, false);
    track.GetDurationParameters(defaults, true);
    const int value = timing.empty() ? 0 : static_cast<int>(pick % timing.size());
    track.GetUndoManager().beginNewTransaction();
    switch (edit) {
        case Edit::Lyric:
            note.setProperty(ScoreIds::Lyric, juce::String::fromUTF8(pick % 2 == 0 ? kKu : kSa), nullptr);
            break;
        case Edit::Raise:
            note.setProperty(ScoreIds::PitchOctave, static_cast<int>(note[ScoreIds::PitchOctave]) == 3 ? 4 : 3,
                             nullptr);
            break;
        case Edit::Lengthen:
            note.setProperty(ScoreIds::Duration, kTicks / 2 + static_cast<int>(pick % 3) * 120, nullptr);
            break;
        case Edit::Move: {
            // Into the gap a shortened neighbour may have left, or out to after the song.
            const int clock = static_cast<int>(note[ScoreIds::Clock]);
            note.setProperty(ScoreIds::Clock, index + 1 == notes.GetNumEvents() ? clock + kTicks : clock + 60, nullptr);
            if (index + 1 < notes.GetNumEvents() && clock + 60 + static_cast<int>(note[ScoreIds::Duration]) >
                                                        static_cast<int>(notes.GetEvent(index + 1)[ScoreIds::Clock]))
                note.setProperty(ScoreIds::Duration, kTicks / 2, nullptr);
            break;
        }
        case Edit::DragTiming:
            if (value + 1 < static_cast<int>(timing.size()))
                track.ChangeDurationParameters({timing[static_cast<size_t>(value)] + 0.01 * (1 + pick % 3)}, value);
            return;
        case Edit::DragEnd:
            // The song's last state or two dragged earlier: the timing, and the song's length with
            // it, then ends before the defaults do.
            if (timing.size() >= 2) {
                const size_t count = 1 + pick % 2;
                std::vector<double> last(timing.end() - static_cast<std::ptrdiff_t>(count), timing.end());
                for (double& end : last) end -= 0.01 * (1 + pick % 3);
                track.ChangeDurationParameters(last, static_cast<int>(timing.size() - count));
            }
            return;
        case Edit::DragTimingBack:
            // The value dragged back onto its default by hand.
            if (value < static_cast<int>(defaults.size()))
                track.ChangeDurationParameters({defaults[static_cast<size_t>(value)]}, value);
            return;
        case Edit::TimingToDefaults: track.ChangeDurationParameters(defaults, 0); return;
        case Edit::Curve:
            track.ChangeFrameParameters(pick % 2 == 0 ? kVolume : kPitch, {0.2, 0.4, 0.2}, 10 + 7 * index);
            return;
        case Edit::Tempo:
            track.ReplaceTempoMarks({TempoTrack::MakeEvent(0, 100.0 + 20.0 * static_cast<double>(pick % 3))});
            return;
        case Edit::Emotion: {
            // The voice's style mix moved, which the engine's own timing follows.
            std::vector<double> shares;
            track.GetGlobalInterpolationRatio(shares);
            if (shares.empty()) return;
            shares.front() = 0.25 * static_cast<double>(1 + pick % 4);
            track.ChangeGlobalInterpolationRatio(shares);
            return;
        }
        case Edit::Undo: track.GetUndoManager().undo(); return;
        case Edit::Redo: track.GetUndoManager().redo(); return;
    }
    track.ChangeNotes({index}, {note});
}

size_t DifferingSamples(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i] ? 1 : 0;
    return differing;
}

}  // namespace

// The track's knowledge that the engine sings its own timing as just read only saves
// engine calls, and so does its reading of only the stretch of the engine's timing that
// an analysis changed: over the edits a user makes, a track keeping both, one sending
// every timing and reading every length, and one keeping nothing of an edit for the next
// give the same audio, sample for sample, and read the same timing and length from the
// engine after every step, staged or not.
TEST(KnownTimingEngine, KeepingTheEngineTimingKnownSingsAsSendingItAlways) {
    for (const bool staged : {false, true}) {
        SCOPED_TRACE(staged ? "staged" : "one state");
        TimedTrack kept(true, staged);
        TimedTrack sent(false, staged);
        TimedTrack whole(true, staged, false);
        ASSERT_TRUE(kept.loaded);
        ASSERT_TRUE(sent.loaded);
        ASSERT_TRUE(whole.loaded);
        int toldReads = 0;
        std::mt19937 random(staged ? 24 : 98);
        for (int step = 0; step < 150; ++step) {
            // The first steps make sure every kind of edit comes up; then the song's last
            // state alone is dragged, a note sung anew and that undone, which puts back a
            // user timing that differs from the engine's only at its end.
            const struct {
                Edit edit;
                unsigned pick;
            } opening[] = {{Edit::DragEnd, 0}, {Edit::Lyric, 0}, {Edit::Undo, 0}};
            const int scripted = kEditKinds + static_cast<int>(std::size(opening));
            const unsigned drawn = random();
            const bool inOpening = step >= kEditKinds && step < scripted;
            const Edit edit = step < kEditKinds ? static_cast<Edit>(step)
                              : inOpening       ? opening[step - kEditKinds].edit
                                                : static_cast<Edit>(drawn % kEditKinds);
            const unsigned pick = inOpening ? opening[step - kEditKinds].pick : drawn * 2654435761u;
            MakeEdit(kept.wrapper, edit, pick);
            MakeEdit(sent.wrapper, edit, pick);
            MakeEdit(whole.wrapper, edit, pick);
            toldReads += kept.DefaultsReadAsAToldChange() ? 1 : 0;
            EXPECT_FALSE(whole.DefaultsReadAsAToldChange());
            for (TimedTrack* other : {&sent, &whole}) {
                const std::string where = "step " + std::to_string(step) + ", " + NameOf(edit) +
                                          (other == &sent ? ", timing sent" : ", nothing kept");
                ASSERT_EQ(kept.EngineTiming(), other->EngineTiming()) << where;
                ASSERT_EQ(kept.wrapper.GetLengthInSeconds(), other->wrapper.GetLengthInSeconds()) << where;
                ASSERT_EQ(kept.wrapper.GetLengthInSamples(), other->wrapper.GetLengthInSamples()) << where;
                ASSERT_EQ(kept.wrapper.GetFrameCount(), other->wrapper.GetFrameCount()) << where;
                for (const bool defaults : {true, false}) {
                    std::vector<double> a, b;
                    kept.wrapper.GetDurationParameters(a, defaults);
                    other->wrapper.GetDurationParameters(b, defaults);
                    ASSERT_EQ(a, b) << where << (defaults ? ", defaults" : ", user timing");
                }
                for (const int64_t position : {int64_t{0}, int64_t{36000}, int64_t{96000}, int64_t{150000}}) {
                    const std::vector<double> a = kept.Block(position), b = other->Block(position);
                    ASSERT_EQ(a.size(), static_cast<size_t>(kBlock)) << where;
                    if (position == 96000) {
                        double energy = 0.0;
                        for (const double sample : a) energy += sample * sample;
                        EXPECT_GT(energy, 0.0) << where;
                    }
                    ASSERT_EQ(DifferingSamples(a, b), 0u) << where << " at " << position;
                }
            }
        }
        // In one state almost every analysis is followed by a read of the engine's timing as
        // a told change. Staged, the two states take turns and each tells its change from
        // the list it read itself, which the track no longer holds, so few are.
        EXPECT_GT(toldReads, staged ? 10 : 120) << toldReads;
    }
}

}  // namespace cantelo
