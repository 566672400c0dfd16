/*
 * Plays a short song with the tiny voice through the host's transport and compares it, sample by
 * sample, with the same song rendered in one request. The host fixture builds the track, waits for
 * the voice check and switches the graph to offline rendering; its loaded flag has to be checked
 * before the track is used. Playing comes first and the straight render second, and both share one
 * singer, so the render resets the synthesis position. The second half of the test looks at the
 * block in which the song ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/hostaudio/tests/HostAudioTestSupport.h"
#include "app/songtrack/tests/InstalledTinyVoice.h"

namespace cantelo {

using namespace HostAudioTesting;
using namespace SongTrackTesting;

namespace {

// A song track on the engine's own singer with the tiny voice, rendered as an
// export renders it (each block synthesised before it is played).
struct TinyVoiceHost {
    // A constructor cannot hold fatal gtest assertions, so success is gathered in loaded and
    // asserted by the test.
    TinyVoiceHost() {
        controller().PrepareToPlay(kBlock, kRate);
        controller().SetMetronome(false, false);
        // The singer is built on the controller's own undo manager and tempo, time signature and
        // key tracks, so song and transport share one timeline.
        auto singer = std::make_unique<Singer>(1, &controller().GetUndoManager(), &controller().GetTempoTrack(),
                                               &controller().GetTimeSignatureTrack(), &controller().GetKeyTrack());
        NoteTrack& notes = singer->GetScore().noteTrack;
        notes.Add(JapaneseNote(960, 480, kSa), nullptr);
        notes.Add(JapaneseNote(1440, 480, kKu), nullptr);
        notes.Add(JapaneseNote(1920, 960, kRa), nullptr);
        loaded = singer->LoadVoice(TinyVoice());
        juce::ValueTree state;
        engine.AddTrack(controller().CreatePluginInstance(ITrackControl::SongTrack, singer, state));
        controller().GetGraph().setNonRealtime(true);
        // The wait is skipped when the voice did not load. The messages must be pumped here
        // because the test itself occupies the message thread.
        loaded = loaded && PumpMessagesUntil([this] { return !Track()->IsVoiceCheckRunning(); }) &&
                 Track()->HasVoiceAndAnalyzer();
    }
    AudioController& controller() { return engine.controller; }
    Singer* Track() { return controller().GetSingerProcessor(0)->GetSinger(); }

    // The song in one request, scaled as the track plays it.
    std::vector<float> StraightThrough() {
        std::vector<double> samples;
        bool rendered = false;
        // Earlier playing has moved the synthesis on; without the reset this request would not
        // begin from a fresh state at sample 0.
        Track()->ResetSynthPosition();
        const auto length = static_cast<int>(Track()->GetLengthInSamples());
        EXPECT_EQ(Track()->RenderBlock(0, length, kRate, false, samples, &rendered), 0);
        std::vector<float> scaled;
        // The raw samples get the track's gain and its limit to -1..1, so that they can be
        // compared with what was played.
        for (double sample : samples)
            scaled.push_back(std::clamp(static_cast<float>(sample) * kSongScale, -1.0f, 1.0f));
        return scaled;
    }

    HostEngine engine;
    bool loaded = false;
};

}  // namespace

TEST(TinyVoiceSongTrack, PlaysTheSongItRendersStraightThroughAndStopsWhereItEnds) {
    TinyVoiceHost host;
    ASSERT_TRUE(host.loaded);
    const auto length = static_cast<juce::int64>(host.Track()->GetLengthInSamples());
    ASSERT_GT(length, 48000);

    // The whole song block by block from the start, through the track's post node.
    host.controller().TransportPlay(true, false);
    std::vector<float> played;
    while (host.controller().GetPlayHead().GetPositionInSamples() < length) {
        const juce::int64 before = host.controller().GetPlayHead().GetPositionInSamples();
        const juce::AudioBuffer<float> buffer = host.engine.Block();
        // The last block moves the play head just to the song's end, not by a whole block. Keeping
        // as many samples as it moved makes played exactly as long as the song.
        const int advanced = static_cast<int>(host.controller().GetPlayHead().GetPositionInSamples() - before);
        for (int i = 0; i < advanced; ++i) {
            played.push_back(buffer.getSample(0, i));
            ASSERT_EQ(buffer.getSample(1, i), buffer.getSample(0, i));
        }
    }
    const std::vector<float> whole = host.StraightThrough();
    ASSERT_EQ(played.size(), whole.size());
    // Two silent renderings would match as well, so the song must also carry some signal.
    float energy = 0.0f;
    for (size_t i = 0; i < whole.size(); ++i) {
        ASSERT_NEAR(played[i], whole[i], 1e-6f) << i;
        energy += whole[i] * whole[i];
    }
    EXPECT_GT(energy, 0.0f);

    // A block in which the song ends after 300 samples.
    host.controller().SetMetronome(true, false);
    host.controller().GetPlayHead().SetPositionInSamples(length - 300);
    juce::AudioBuffer<float> buffer = host.engine.Block();
    for (int i = 0; i < 300; ++i)
        ASSERT_NEAR(buffer.getSample(0, i), whole[static_cast<size_t>(length - 300 + i)], 1e-6f);
    // Nothing sounds in the rest of the block, and the play head stops at the end rather than
    // kBlock - 300 samples beyond it.
    for (int channel = 0; channel < 2; ++channel) EXPECT_EQ(buffer.getMagnitude(channel, 300, kBlock - 300), 0.0f);
    EXPECT_EQ(host.controller().GetPlayHead().GetPositionInSamples(), length);
    host.engine.Block();
    // The transport is still running: the next block moves on by its full size.
    EXPECT_EQ(host.controller().GetPlayHead().GetPositionInSamples(), length + kBlock);
}

}  // namespace cantelo
