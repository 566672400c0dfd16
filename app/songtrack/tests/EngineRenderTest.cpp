/*
 * Renders a short song with the engine's own singer and the tiny voice, and compares the ways of
 * getting its samples. The reference is a single synchronous request for the whole song, made
 * straight to the engine. Against it stand the wrapper's playback blocks, first rendered live and
 * then read back after a freeze. Both tests need the voice to have loaded, so they check that
 * before anything else.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/songtrack/tests/InstalledTinyVoice.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

// The result of loading is kept in a member for the tests to assert, since a fatal assertion
// cannot be used in a constructor.
struct EngineTrack {
    EngineTrack() : wrapper(true, nullptr, nullptr, nullptr, nullptr) {
        juce::MessageManager::getInstance();
        NoteTrack& notes = wrapper.GetScore().noteTrack;
        EXPECT_TRUE(notes.Add(JapaneseNote(960, 480, kSa), nullptr));
        EXPECT_TRUE(notes.Add(JapaneseNote(1440, 480, kKu), nullptr));
        EXPECT_TRUE(notes.Add(JapaneseNote(1920, 960, kRa), nullptr));
        loaded = wrapper.LoadVoice(TinyVoice()) && wrapper.SetSampleRate(48000);
    }
    // The engine's own render of the whole song in one request.
    std::vector<double> WholeSong() {
        std::vector<double> samples;
        SynthesisRequest request;
        request.buffer = &samples;
        EXPECT_EQ(wrapper.GetEngine().Synthesize(request, false), 0);
        return samples;
    }
    // Joins consecutive blocks into one song. The last block is cut to what remains, and a block
    // that was not rendered ends the loop, so the caller's size check fails.
    std::vector<double> InBlocks(int block) {
        std::vector<double> all, out;
        const int length = static_cast<int>(wrapper.GetLengthInSamples());
        for (int position = 0; position < length; position += block) {
            bool rendered = false;
            EXPECT_EQ(wrapper.RenderBlock(position, std::min(block, length - position), 48000.0, false, out, &rendered),
                      0);
            if (!rendered) break;
            all.insert(all.end(), out.begin(), out.end());
        }
        return all;
    }
    NWSingerWrapper wrapper;
    bool loaded = false;
};

}  // namespace

TEST(EngineRender, BlocksOfAnySizeSingWhatTheEngineSingsForTheWholeSong) {
    EngineTrack track;
    ASSERT_TRUE(track.loaded);
    ASSERT_GT(track.wrapper.GetLengthInSamples(), 48000u);
    const std::vector<double> whole = track.WholeSong();
    ASSERT_EQ(whole.size(), track.wrapper.GetLengthInSamples());
    double energy = 0.0;
    for (double sample : whole) energy += sample * sample;
    EXPECT_GT(energy, 0.0);  // it sings
    for (int block : {64, 480, 4096}) {
        const std::vector<double> blocks = track.InBlocks(block);
        ASSERT_EQ(blocks.size(), whole.size()) << block;
        size_t differing = 0;
        // Samples must be bit for bit the same value, not merely close; they are counted so that a
        // mismatch gives one failure per block size.
        for (size_t i = 0; i < whole.size(); ++i) differing += blocks[i] != whole[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u) << block;
    }
}

TEST(EngineRender, FreezingWritesTheSongThatPlaybackThenReads) {
    EngineTrack track;
    ASSERT_TRUE(track.loaded);
    const std::vector<double> whole = track.WholeSong();
    ASSERT_TRUE(track.wrapper.Freeze());
    // Freezing goes on after the call returns. The wait ends on any other state, failure included,
    // so the next check tells which one it was.
    ASSERT_TRUE(PumpMessagesUntil([&] { return track.wrapper.GetFreezeState() != FreezeState::kFreezing; }));
    ASSERT_EQ(track.wrapper.GetFreezeState(), FreezeState::kFrozen);
    const std::vector<double> frozen = track.InBlocks(4096);
    ASSERT_EQ(frozen.size(), whole.size());
    // 16-bit file: within a step of the 16-bit scale.
    for (size_t i = 0; i < whole.size(); i += 101) ASSERT_NEAR(frozen[i], whole[i], 2.0) << i;
    track.wrapper.Unfreeze();
}

}  // namespace cantelo
