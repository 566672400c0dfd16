// A track sends its drawn curves again unchanged without resampling them: whatever the
// edits, the engine holds the frames a fresh reading of the stores gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/common/TickTime.h"
#include "app/songedits/CurveStores.h"
#include "app/songedits/SameBitRuns.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

constexpr int kKeptNotes = 60;
constexpr int kKeptQuarter = TickTime::kTicksPerQuarterNote;
const char* const kKeptKana[] = {kSa, kKu, kRa};

struct DrawnSong {
    DrawnSong() {
        NoteTrack& notes = track.wrapper.GetScore().noteTrack;
        for (int n = 0; n < kKeptNotes; ++n)
            EXPECT_TRUE(notes.Add(JapaneseNote(n * kKeptQuarter, kKeptQuarter, kKeptKana[n % 3]), nullptr));
        EXPECT_TRUE(track.wrapper.SetVoice(MakeVoice("KeptCurveFrames")));
        EXPECT_TRUE(track.wrapper.SyncScoreToEngine());
        std::vector<double> drawn(static_cast<size_t>(track.wrapper.GetFrameCount()));
        for (int kind : {kPitch, kVolume}) {
            for (size_t f = 0; f < drawn.size(); ++f) drawn[f] = 0.5 + 0.001 * static_cast<double>(f % 300) + kind;
            EXPECT_TRUE(track.wrapper.ChangeFrameParameters(kind, drawn, 0));
        }
    }

    // One edit of the kinds a session makes, chosen by the number.
    bool Edit(juce::Random& random) {
        NWSingerWrapper& wrapper = track.wrapper;
        juce::UndoManager& undo = wrapper.GetUndoManager();
        const int count = wrapper.GetScore().noteTrack.GetNumEvents();
        switch (random.nextInt(12)) {
            case 0: {
                const int index = random.nextInt(count);
                juce::ValueTree note = wrapper.GetScore().noteTrack.GetEvent(index);
                note.setProperty(ScoreIds::PitchOctave, 2 + random.nextInt(3), nullptr);
                return wrapper.ChangeNotes({index}, {note});
            }
            case 1: {
                std::vector<double> stroke(static_cast<size_t>(20 + random.nextInt(200)));
                for (double& value : stroke) value = 0.1 * random.nextInt(40);
                const int frames = wrapper.GetFrameCount();
                return wrapper.ChangeFrameParameters(random.nextBool() ? kPitch : kVolume, stroke,
                                                     random.nextInt(std::max(frames - 10, 1)));
            }
            case 2:
                return wrapper.ReplaceTempoMarks({TempoTrack::MakeEvent(0, 90.0 + 10.0 * random.nextInt(8))});
            case 3:
                return wrapper.AddNotes({JapaneseNote(wrapper.GetScore().GetEndClock() + kKeptQuarter, kKeptQuarter,
                                                      kKeptKana[random.nextInt(3)])});
            case 4:
                return count < 10 || wrapper.DeleteNotes({count - 1});
            case 5:
                for (int back = random.nextInt(3); back >= 0; --back) undo.undo();
                return true;
            case 6: {
                // A note made longer or shorter, and the song's length with it at the end.
                const int index = random.nextInt(count);
                juce::ValueTree note = wrapper.GetScore().noteTrack.GetEvent(index);
                note.setProperty(ScoreIds::Duration, (1 + random.nextInt(4)) * (kKeptQuarter / 4), nullptr);
                return wrapper.ChangeNotes({index}, {note});
            }
            case 7: {
                // Notes and the curves under them moved, as a drag in the piano roll moves them.
                const int start = random.nextInt(count) * kKeptQuarter;
                const std::pair<int, int> range{start, start + 3 * kKeptQuarter};
                juce::ValueTree moved("Copied");
                return wrapper.CopyNotesAndParameters(range, moved) &&
                       wrapper.ApplyNoteChanges(moved, 0, random.nextBool() ? 1 : -1, {0, 128}, {-100.0, 100.0},
                                                true) &&
                       wrapper.ChangeNotesAndParameters({range}, moved, false);
            }
            case 8: {
                // A stroke and a note edit in one bracket, as one gesture of an owner.
                const ITrackAdjustments::EditBracket bracket(wrapper);
                std::vector<double> stroke(static_cast<size_t>(1 + random.nextInt(30)), 0.2 * random.nextInt(20));
                const int index = random.nextInt(count);
                juce::ValueTree note = wrapper.GetScore().noteTrack.GetEvent(index);
                note.setProperty(ScoreIds::PitchOctave, 2 + random.nextInt(3), nullptr);
                return wrapper.ChangeFrameParameters(kVolume, stroke, random.nextInt(wrapper.GetFrameCount())) &&
                       wrapper.ChangeNotes({index}, {note});
            }
            case 9: undo.redo(); return true;
            case 10: {
                // A stroke that only puts back what the curve held.
                std::vector<double> same;
                const int first = random.nextInt(wrapper.GetFrameCount());
                wrapper.GetFrameParameters(kPitch, same, false, first, 1 + random.nextInt(50), false);
                return same.empty() || wrapper.ChangeFrameParameters(kPitch, same, first);
            }
            default: {
                // A stroke that changes its last step alone.
                std::vector<double> nearlySame;
                const int first = random.nextInt(wrapper.GetFrameCount());
                wrapper.GetFrameParameters(kVolume, nearlySame, false, first, 1 + random.nextInt(50), false);
                if (nearlySame.empty()) return true;
                nearlySame.back() = 0.1 * random.nextInt(40);
                return wrapper.ChangeFrameParameters(kVolume, nearlySame, first);
            }
        }
    }

    TestTrack track;
};

// The curves an owner sends once at an edit's close, as the track host does.
void SendCurvesAtClose(NWSingerWrapper& wrapper) {
    wrapper.SetCurvesSentAtClose(true);
    wrapper.onEndEdit = [&wrapper] { wrapper.SendFrameParametersToEngine(); };
}

}  // namespace

TEST(KeptCurveFrames, AfterRandomEditsTheEngineHoldsTheCurvesAFreshReadingGives) {
    DrawnSong song;
    juce::Random random(9802);
    for (int step = 0; step < 120; ++step) {
        song.track.wrapper.GetUndoManager().beginNewTransaction();
        ASSERT_TRUE(song.Edit(random)) << "step " << step;
        for (int kind : {kPitch, kVolume}) {
            std::vector<double> fresh;
            CurveStores::ReadUserFrames(song.track.wrapper, kind, SongTrackCurves::kNone, SongTrackCurves::kNone,
                                        fresh);
            ASSERT_FALSE(fresh.empty()) << "step " << step;
            const auto held = song.track.engine->state.curves.find(static_cast<uint64_t>(kind));
            ASSERT_NE(held, song.track.engine->state.curves.end()) << "step " << step << " kind " << kind;
            ASSERT_EQ(held->second, fresh) << "step " << step << " kind " << kind;
        }
    }
}

// What the curve stores know of their own writes saves work only: after random strokes,
// note edits, moves, undos and redos, a track whose stores follow their writes holds the
// same curves, bit for bit, as one whose stores are compared and copied whole, and its
// engine holds the same state after as many calls of each kind.
TEST(KeptCurveFrames, StoresFollowingTheirWritesLeaveTheTrackAndEngineAsStoresReadWholeDo) {
    for (const bool atClose : {false, true}) {
        DrawnSong followed, whole;
        whole.track.wrapper.GetCurveStores().FollowWrites(false);
        if (atClose) {
            SendCurvesAtClose(followed.track.wrapper);
            SendCurvesAtClose(whole.track.wrapper);
        }
        juce::Random seeds(9831);
        for (int step = 0; step < 160; ++step) {
            const int64_t seed = seeds.nextInt64();
            for (DrawnSong* song : {&followed, &whole}) {
                juce::Random random(seed);
                song->track.wrapper.GetUndoManager().beginNewTransaction();
                ASSERT_TRUE(song->Edit(random)) << "step " << step << " at close " << atClose;
            }
            NWSingerWrapper& a = followed.track.wrapper;
            NWSingerWrapper& b = whole.track.wrapper;
            for (const auto& curve : cantelo::CurveKinds) {
                const std::vector<double>& storeA = *a.GetCurveStores().Held(curve.kind);
                const std::vector<double>& storeB = *b.GetCurveStores().Held(curve.kind);
                ASSERT_TRUE(SameBitRuns::Same(storeA, storeB)) << "step " << step << " kind " << curve.kind;
            }
            ASSERT_EQ(a.GetUndoManager().getNumberOfUnitsTakenUpByStoredCommands(),
                      b.GetUndoManager().getNumberOfUnitsTakenUpByStoredCommands())
                << "step " << step;
            const FakeSingerEngine& engineA = *followed.track.engine;
            const FakeSingerEngine& engineB = *whole.track.engine;
            ASSERT_EQ(engineA.state.curves, engineB.state.curves) << "step " << step << " at close " << atClose;
            ASSERT_TRUE(engineA.state == engineB.state) << "step " << step;
            ASSERT_EQ(engineA.parameterSets, engineB.parameterSets) << "step " << step << " at close " << atClose;
        }
    }
}

// An engine that keeps what it was sent takes each curve sent again after an unset, or
// sent unchanged, without a whole copy: after random strokes, note edits, moves, undos and
// redos it holds the same state after as many calls of each kind as an engine sent every
// curve whole, and most of the sends were built on what it held.
TEST(KeptCurveFrames, CurvesSentBuiltOnWhatTheEngineHoldsLeaveItAsWholeSendsDo) {
    for (const bool atClose : {false, true}) {
        DrawnSong spans, whole;
        whole.track.wrapper.SendCurveSpans(false);
        if (atClose) {
            SendCurvesAtClose(spans.track.wrapper);
            SendCurvesAtClose(whole.track.wrapper);
        }
        const FakeSingerEngine& engineA = *spans.track.engine;
        const FakeSingerEngine& engineB = *whole.track.engine;
        const int builtBefore = engineA.spansBuiltOnHeld;
        int differing = 0, differingCalls = 0;
        juce::Random seeds(9877);
        for (int step = 0; step < 160; ++step) {
            const int64_t seed = seeds.nextInt64();
            for (DrawnSong* song : {&spans, &whole}) {
                juce::Random random(seed);
                song->track.wrapper.GetUndoManager().beginNewTransaction();
                ASSERT_TRUE(song->Edit(random)) << "step " << step << " at close " << atClose;
            }
            differing += engineA.state == engineB.state ? 0 : 1;
            differingCalls += engineA.parameterSets == engineB.parameterSets ? 0 : 1;
        }
        EXPECT_EQ(differing, 0) << "at close " << atClose;
        EXPECT_EQ(differingCalls, 0) << "at close " << atClose;
        EXPECT_EQ(engineB.spansBuiltOnHeld, 0);
        EXPECT_GT(engineA.spansBuiltOnHeld - builtBefore, 100) << "at close " << atClose;
    }
}

}  // namespace cantelo
