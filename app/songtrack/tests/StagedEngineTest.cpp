#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/songtrack/tests/InstalledTinyVoice.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

constexpr int kStagedTicks = 480;

// A track on the engine's own singer with the tiny voice, making its score edits into
// the engine's second state when staged (as the host's processor has it), else into the
// one state it plays from.
struct TinyTrack {
    explicit TinyTrack(bool staged) : wrapper(true, nullptr, nullptr, nullptr, nullptr) {
        juce::MessageManager::getInstance();
        NoteTrack& notes = wrapper.GetScore().noteTrack;
        const std::string lyrics[] = {kSa, kKu, kRa};
        for (int n = 0; n < 12; ++n)
            EXPECT_TRUE(notes.Add(JapaneseNote(960 + n * kStagedTicks, kStagedTicks, lyrics[n % 3]), nullptr));
        loaded = wrapper.LoadVoice(TinyVoice()) && wrapper.SetSampleRate(48000);
        if (!staged) return;
        wrapper.SetAudioOffDeferrable(true);
        wrapper.onSwapEngineState = [this](const std::function<void()>& swap) {
            ++swaps;
            swap();
        };
        wrapper.SetEditsStagedWhilePlaying(true);
    }
    std::vector<double> Block(int64_t position, int length) {
        std::vector<double> out;
        bool rendered = false;
        EXPECT_EQ(wrapper.RenderBlock(position, length, 48000.0, false, out, &rendered), 0);
        return out;
    }
    std::vector<double> Timing() {
        std::vector<double> timing;
        wrapper.GetEngine().GetParameter(1, timing, -1e10, -1e10, true);
        return timing;
    }
    NWSingerWrapper wrapper;
    bool loaded = false;
    int swaps = 0;
};

void MakeEdit(NWSingerWrapper& track, unsigned what, unsigned pick) {
    NoteTrack& notes = track.GetScore().noteTrack;
    const int count = notes.GetNumEvents();
    const int index = static_cast<int>(pick % static_cast<unsigned>(count));
    juce::ValueTree note = notes.GetEvent(index);
    track.GetUndoManager().beginNewTransaction();
    switch (what) {
        case 0: note.setProperty(ScoreIds::Lyric, juce::String::fromUTF8(pick % 2 == 0 ? kKu : kSa), nullptr); break;
        case 1:
            note.setProperty(ScoreIds::PitchOctave, static_cast<int>(note[ScoreIds::PitchOctave]) == 3 ? 4 : 3,
                             nullptr);
            break;
        case 2:
            note.setProperty(ScoreIds::Duration, kStagedTicks / 2 + static_cast<int>(pick % 3) * 120, nullptr);
            break;
        case 3:
            track.AddNotes(
                {JapaneseNote(960 + 14 * kStagedTicks + static_cast<int>(pick % 4) * kStagedTicks, kStagedTicks, kRa)});
            return;
        case 4:
            if (count > 4) track.DeleteNotes({index});
            return;
        case 5: track.ChangeFrameParameters(6 + static_cast<int>(pick % 2), {0.2, 0.4, 0.2}, 10 + index); return;
        case 6: track.SetGlobalParameterToEngine(ISingerEngine::Tune, 0.2 * static_cast<double>(pick % 4)); return;
        case 7: track.GetUndoManager().undo(); return;
        default: track.GetUndoManager().redo(); return;
    }
    track.ChangeNotes({index}, {note});
}

}  // namespace

// Random lyric, pitch, length, add, delete, curve and tune edits, undos and redos through the
// engine's own singer: a track staging each score edit into the engine's second state
// sings, after each step, what a track editing its one state sings, sample for sample,
// with the same timing.
TEST(StagedEngine, StagedEditsSingAsEditsIntoTheOneStateSing) {
    TinyTrack staged(true);
    TinyTrack single(false);
    ASSERT_TRUE(staged.loaded);
    ASSERT_TRUE(single.loaded);
    std::mt19937 random(5);
    for (int step = 0; step < 24; ++step) {
        const unsigned what = random() % 9;
        const unsigned pick = random();
        MakeEdit(staged.wrapper, what, pick);
        MakeEdit(single.wrapper, what, pick);
        ASSERT_EQ(staged.wrapper.GetLengthInSamples(), single.wrapper.GetLengthInSamples()) << "step " << step;
        ASSERT_EQ(staged.Timing(), single.Timing()) << "step " << step << ", kind " << what;
        for (const int64_t position : {int64_t{24000}, int64_t{72000}}) {
            const std::vector<double> a = staged.Block(position, 2048), b = single.Block(position, 2048);
            ASSERT_EQ(a.size(), 2048u) << "step " << step;
            ASSERT_EQ(b.size(), 2048u) << "step " << step;
            double energy = 0.0;
            for (const double sample : a) energy += sample * sample;
            EXPECT_GT(energy, 0.0) << "step " << step << " at " << position;
            size_t differing = 0;
            for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i] ? 1 : 0;
            ASSERT_EQ(differing, 0u) << "step " << step << ", kind " << what << " at " << position;
        }
    }
    EXPECT_GE(staged.swaps, 8);
    EXPECT_EQ(single.swaps, 0);
}

// Live playback through the staged track, an edit between blocks: where the staged state
// made the block before the next one ahead of the swap, the first live block after the
// swap comes back whole (the engine reads on from made frames; a read ending past the
// next block would leave it to seek back and come back short).
TEST(StagedEngine, APrimedSwapPlaysTheNextBlockWhole) {
    TinyTrack track(true);
    ASSERT_TRUE(track.loaded);
    constexpr int kLiveBlock = 480;
    int64_t position = 0;
    std::vector<double> out;
    const auto playBlock = [&] {
        bool rendered = false;
        EXPECT_EQ(track.wrapper.RenderBlock(position, kLiveBlock, 48000.0, true, out, &rendered), 0);
        position += kLiveBlock;
        return rendered ? out.size() : 0u;
    };
    // The live state's workers fill the horizon at the play head.
    for (int i = 0; i < 200 && playBlock() < static_cast<size_t>(kLiveBlock); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    bool primed = false;
    track.wrapper.onSwapEngineState = [&](const std::function<void()>& swap) {
        primed = track.wrapper.PrimeStagedPlayback([&] { return position; }, kLiveBlock);
        swap();
    };
    int primedSwaps = 0;
    std::mt19937 random(9);
    for (int edit = 0; edit < 8; ++edit) {
        MakeEdit(track.wrapper, random() % 2, random());
        if (!primed) continue;
        ++primedSwaps;
        EXPECT_EQ(playBlock(), static_cast<size_t>(kLiveBlock)) << "edit " << edit;
        primed = false;
    }
    EXPECT_GT(primedSwaps, 0);
}

}  // namespace cantelo
