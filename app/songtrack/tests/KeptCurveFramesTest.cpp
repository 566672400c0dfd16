// A track sends its drawn curves again unchanged without resampling them: whatever the
// edits, the engine holds the frames a fresh reading of the stores gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/common/TickTime.h"
#include "app/songedits/CurveStores.h"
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
        switch (random.nextInt(7)) {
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
                undo.undo();
                return true;
            default:
                undo.redo();
                return true;
        }
    }

    TestTrack track;
};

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

}  // namespace cantelo
