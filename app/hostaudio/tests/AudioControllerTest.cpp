#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "app/hostaudio/MetronomeProcessor.h"
#include "app/hostaudio/tests/HostAudioTestSupport.h"

namespace cantelo {

using namespace HostAudioTesting;
using namespace SongTrackTesting;

namespace {

float SongSample(juce::int64 index) {
    return std::clamp(static_cast<float>(FakeSingerEngine::SampleAt(index)) * kSongScale, -1.0f, 1.0f);
}

// Creating the folder again when it exists does no harm, so a test may call this for each path it
// needs.
juce::File ReporterLogFolder() {
    const juce::File folder = FreezeFolder().getSiblingFile("host-audio-log");
    folder.createDirectory();
    return folder;
}

// Counts single-channel connections over the whole graph. A wired track accounts for four of them,
// and two remain when no track is wired.
int ConnectionCount(AudioController& controller) {
    return static_cast<int>(controller.GetGraph().getConnections().size());
}

// Clock 0 to 3 s at 120 bpm: a song longer than the loops below.
std::vector<juce::ValueTree> LongSong() {
    // 960 clocks make a quarter note, which lasts half a second at 120 bpm, so 5760 clocks are six
    // quarters or 3 s.
    return {JapaneseNote(0, 5760, kSa)};
}

}  // namespace

// The flag passed to ConnectTrackToOutput decides between wiring the given track alone (true) and
// adding it to those already wired (false).
TEST(AudioController, WiresTracksOnlyOnceTheOutputExistsAndOnePathPerSource) {
    HostEngine engine;
    // The reporter is put in place before the first connection is tried, because the refusal is
    // checked through the warning in its log.
    engine.reporter =
        std::make_unique<SentryWrapper>("", "test", ReporterLogFolder().getChildFile("none").getFullPathName(), true,
                                        ReporterLogFolder().getFullPathName());
    // Nothing has been prepared yet, so there is no output to wire to and the call must fail.
    EXPECT_FALSE(engine.controller.ConnectTrackToOutput(0, false));
    EXPECT_TRUE(engine.reporter->GetLogFile().loadFileAsString().contains("[WARN] audio : I/O node is invalid."));

    // Preparing creates the output, so the tracks added below are wired as they arrive.
    engine.controller.PrepareToPlay(kBlock, kRate);
    engine.controller.SetMetronome(false, false);
    engine.AddTrack(std::make_unique<ConstantSource>(0.5f));
    engine.AddTrack(std::make_unique<ConstantSource>(0.25f));
    EXPECT_EQ(ConnectionCount(engine.controller), 2 * 4 + 2);
    // Preparing again must not add a second path beside the first: a doubled path would double
    // that track's share of the sum 0.5 + 0.25.
    engine.controller.PrepareToPlay(kBlock, kRate);
    EXPECT_EQ(ConnectionCount(engine.controller), 2 * 4 + 2);
    EXPECT_NEAR(engine.Block().getSample(0, 0), 0.75f, 1e-6f);

    // Index -1 stands for the whole set of tracks, which are wired already, so the count stays at
    // 10.
    EXPECT_TRUE(engine.controller.ConnectTrackToOutput(-1, true));
    EXPECT_EQ(ConnectionCount(engine.controller), 2 * 4 + 2);
    EXPECT_NEAR(engine.Block().getSample(1, 100), 0.75f, 1e-6f);

    // One track alone, then none: the records keep their states for the way back.
    EXPECT_TRUE(engine.controller.ConnectTrackToOutput(1, true));
    EXPECT_NEAR(engine.Block().getSample(0, 10), 0.25f, 1e-6f);
    // No track has index 2, so both tracks lose their wiring and are bypassed while their records
    // still say Normal.
    EXPECT_TRUE(engine.controller.ConnectTrackToOutput(2, true));
    EXPECT_EQ(ConnectionCount(engine.controller), 2);
    EXPECT_EQ(engine.Block().getMagnitude(0, kBlock), 0.0f);
    EXPECT_TRUE(engine.controller.GetTrackNode(0)->isBypassed());
    TrackInfo info;
    ASSERT_TRUE(engine.controller.GetTrackInfo(0, info));
    EXPECT_EQ(info.state, ITrackControl::Normal);
    // With the flag false each call brings back one track and leaves the other alone, until 0.5
    // and 0.25 sound together again.
    EXPECT_TRUE(engine.controller.ConnectTrackToOutput(0, false));
    EXPECT_TRUE(engine.controller.ConnectTrackToOutput(1, false));
    EXPECT_NEAR(engine.Block().getSample(0, 0), 0.75f, 1e-6f);
}

// Runs each case on a new engine with three tracks, so no state carries over, and checks the
// outcome three ways: the recorded state, the node's bypass and the level heard.
TEST(AudioController, SoloAndMuteFollowTheirRulesOverEveryTrack) {
    enum Op { SoloOn, SoloOff, MuteOn, MuteOff };
    // One call to SetSolo or SetMute. The track index may be out of range, which one of the cases
    // relies on.
    struct Step {
        Op op;
        int track;
    };
    // One-letter names let the expected states of tracks 0, 1 and 2 be read as a row in the table.
    constexpr int N = ITrackControl::Normal, S = ITrackControl::Solo, M = ITrackControl::Muted,
                  B = ITrackControl::MutedBySolo;
    // Steps run in order and the states are those after the last one. For example, muting 1 and
    // soloing 0 gives M for track 1 and B for track 2; unmuting 1 then makes it S, not N, because
    // a solo is still on.
    const struct {
        const char* what;
        std::vector<Step> steps;
        int states[3];
    } cases[] = {
        {"solo one: the others are silenced", {{SoloOn, 0}}, {S, B, B}},
        {"solo a second: it joins", {{SoloOn, 0}, {SoloOn, 2}}, {S, B, S}},
        {"unsolo the last soloed: all heard again", {{SoloOn, 0}, {SoloOff, 0}}, {N, N, N}},
        {"unsolo one of two: it is silenced", {{SoloOn, 0}, {SoloOn, 1}, {SoloOff, 0}}, {B, S, B}},
        {"mute the only soloed: solo mode ends", {{SoloOn, 0}, {MuteOn, 0}}, {M, N, N}},
        {"unmute while another is soloed: it joins the solo", {{MuteOn, 1}, {SoloOn, 0}, {MuteOff, 1}}, {S, S, B}},
        {"solo a muted track: it is heard", {{MuteOn, 1}, {SoloOn, 1}}, {B, S, B}},
        {"a muted track is left alone by solo", {{MuteOn, 2}, {SoloOn, 0}, {SoloOff, 0}}, {N, N, M}},
        {"unmute with nothing soloed", {{MuteOn, 1}, {MuteOff, 1}}, {N, N, N}},
        {"soloing twice changes nothing", {{SoloOn, 1}, {SoloOn, 1}}, {B, S, B}},
        {"out of range does nothing", {{SoloOn, 3}, {MuteOn, -1}}, {N, N, N}},
    };
    // Each subset of these levels has its own sum, so the level heard tells which tracks play:
    // with {S, B, S} it is 0.5 + 0.125 = 0.625.
    const float levels[3] = {0.5f, 0.25f, 0.125f};
    for (const auto& c : cases) {
        HostEngine engine;
        engine.controller.PrepareToPlay(kBlock, kRate);
        engine.controller.SetMetronome(false, false);
        for (float level : levels) engine.AddTrack(std::make_unique<ConstantSource>(level));
        for (const Step& step : c.steps) {
            if (step.op == SoloOn || step.op == SoloOff)
                engine.controller.SetSolo(step.track, step.op == SoloOn);
            else
                engine.controller.SetMute(step.track, step.op == MuteOn);
        }
        float heard = 0.0f;
        for (int i = 0; i < 3; ++i) {
            TrackInfo info;
            ASSERT_TRUE(engine.controller.GetTrackInfo(i, info));
            EXPECT_EQ(info.state, c.states[i]) << c.what << ", track " << i;
            // Both kinds of muting silence a track in the same way; they differ only in the state
            // that is kept for later steps.
            const bool silenced = c.states[i] == M || c.states[i] == B;
            EXPECT_EQ(engine.controller.GetTrackNode(i)->isBypassed(), silenced) << c.what << ", track " << i;
            if (!silenced) heard += levels[i];
        }
        EXPECT_NEAR(engine.Block().getSample(0, 0), heard, 1e-6f) << c.what;
    }
}

TEST(AudioController, VolumeAndPanReachTheTracksPostNode) {
    HostEngine engine;
    engine.controller.PrepareToPlay(kBlock, kRate);
    engine.controller.SetMetronome(false, false);
    TrackInfo quiet;
    // As a plain gain, -100 dB would still let 0.000005 of this source through. The exact
    // comparison with zero below needs the volume to count as silence.
    quiet.volume = -100.0;
    engine.AddTrack(std::make_unique<ConstantSource>(0.5f), quiet);
    EXPECT_EQ(engine.Block().getMagnitude(0, kBlock), 0.0f);
    engine.controller.SetVolume(0, 10.0);
    engine.controller.SetPan(0, -1.0);
    // These blocks are dropped so that a gradual change of volume or pan has settled before the
    // next block is measured.
    for (int i = 0; i < 5; ++i) engine.Block();
    const juce::AudioBuffer<float> out = engine.Block();
    // 10 dB is a gain of 3.1622777, and panning hard left raises the left channel by the square
    // root of 2 while the right falls to zero. The result is about 2.236, so the output must not
    // be limited to 1.
    EXPECT_NEAR(out.getSample(0, 0), 0.5f * 3.1622777f * std::sqrt(2.0f), 1e-3f);
    EXPECT_EQ(out.getSample(1, 0), 0.0f);
    TrackInfo info;
    engine.controller.GetTrackInfo(0, info);
    EXPECT_EQ(info.volume, 10.0);
    EXPECT_EQ(info.pan, -1.0);
}

// The song's end cuts the block for the whole mix, so the play head lands exactly on the end and
// the next block starts there.
TEST(AudioController, ASongEndingInsideABlockCutsTheBlockForEveryTrack) {
    HostEngine engine;
    engine.controller.PrepareToPlay(kBlock, kRate);
    engine.controller.SetMetronome(false, false);
    engine.AddStandInSongTrack({JapaneseNote(0, 960, kSa)});
    engine.AddTrack(std::make_unique<ConstantSource>(0.25f));
    const juce::int64 length =
        static_cast<juce::int64>(engine.controller.GetSingerProcessor(0)->GetSinger()->GetLengthInSamples());
    // The play head is set 300 samples before the end, which has to lie inside the song.
    ASSERT_GT(length, 1000);
    engine.controller.GetPlayHead().SetPositionInSamples(length - 300);
    engine.controller.TransportPlay(true, false);
    juce::AudioBuffer<float> out = engine.Block();
    for (int i = 0; i < 300; ++i) ASSERT_NEAR(out.getSample(0, i), SongSample(length - 300 + i) + 0.25f, 1e-6f) << i;
    // The constant source has no end of its own, so silence here shows that the cut holds for the
    // other track too.
    for (int channel = 0; channel < 2; ++channel) EXPECT_EQ(out.getMagnitude(channel, 300, kBlock - 300), 0.0f);
    EXPECT_EQ(engine.controller.GetPlayHead().GetPositionInSamples(), length);
    out = engine.Block();
    // Past the end blocks run at full length again, and the constant source is heard alone.
    EXPECT_EQ(engine.controller.GetPlayHead().GetPositionInSamples(), length + kBlock);
    EXPECT_NEAR(out.getSample(0, kBlock - 1), 0.25f, 1e-6f);
}

TEST(AudioController, AMutedSongTrackFollowsThePositionButPlaysOnlyOnceHeardAgain) {
    HostEngine engine;
    AudioController& controller = engine.controller;
    controller.PrepareToPlay(kBlock, kRate);
    controller.SetMetronome(false, false);
    engine.AddStandInSongTrack(LongSong());
    SingerProcessor* processor = controller.GetSingerProcessor(0);
    controller.SetMute(0, true);
    controller.TransportPlay(true, false);
    for (int b = 0; b < 3; ++b) EXPECT_EQ(engine.Block().getMagnitude(0, kBlock), 0.0f);
    const PluginStatus::Record muted = processor->GetPluginStatus().Get();
    EXPECT_EQ(muted.playState, PluginStatus::kStopped);
    // The record holds the position at which the latest block began: the third block starts at 2 *
    // kBlock.
    EXPECT_EQ(muted.position.getTimeInSamples().orFallback(-1), 2 * kBlock);

    controller.SetMute(0, false);
    const juce::AudioBuffer<float> out = engine.Block();
    EXPECT_EQ(processor->GetPluginStatus().GetPlayState(), PluginStatus::kPlaying);
    // Three blocks went by while muted, so the song must come in at sample 3 * kBlock and not at
    // its beginning.
    for (int i = 0; i < kBlock; ++i) ASSERT_NEAR(out.getSample(0, i), SongSample(3 * kBlock + i), 1e-6f) << i;
}

TEST(AudioController, ALoopClicksOnItsOwnBeatsAndNeverPastItsEnd) {
    // The one-second loop is 48000 samples: blocks of 512 meet its end partway through (93.75
    // blocks), blocks of 480 exactly on a boundary.
    for (const int block : {512, 480}) {
        HostEngine engine;
        engine.controller.PrepareToPlay(block, kRate);
        engine.controller.SetMetronome(true, false);
        engine.controller.SetLoopRange({1.0, 2.0});
        engine.controller.TransportLoop(true, false);
        engine.controller.SetPlayPosition(1.0);
        engine.controller.TransportPlay(true, false);
        std::vector<float> out;
        // Four seconds of output and one block to spare: 376 blocks of 512, or 401 of 480.
        for (int b = 0; b < 4 * 48000 / block + 1; ++b) {
            const juce::AudioBuffer<float> buffer = engine.Block(block);
            for (int i = 0; i < block; ++i) out.push_back(buffer.getSample(0, i));
        }
        // The cut at 190000 samples drops the click that opens the fifth pass at 192000, which
        // would otherwise be a ninth onset.
        out.resize(4 * 48000 - 2000);
        // Onsets every half second of output; the accented click at 2 s (a bar start) never sounds.
        std::vector<size_t> onsets;
        // A click's waveform may touch zero within itself, so a new onset also has to lie more
        // than 1000 samples after the last one.
        for (size_t i = 0; i < out.size(); ++i)
            if (out[i] != 0.0f && (i == 0 || out[i - 1] == 0.0f) && (onsets.empty() || i - onsets.back() > 1000))
                onsets.push_back(i);
        // Each of the four passes has clicks at 1.0 and 1.5 s, 24000 samples apart.
        ASSERT_EQ(onsets.size(), 8u) << block;
        for (size_t k = 0; k < onsets.size(); ++k) {
            EXPECT_EQ(onsets[k], k * 24000) << block << " click " << k;
            // A first sample below 0.35 marks a plain click; the accented one belongs to the
            // loop's end.
            EXPECT_LT(std::abs(out[onsets[k]]), 0.35f) << block << " click " << k;
        }
        EXPECT_GE(engine.controller.GetPlayHead().GetPositionInSamples(), 48000);
        // The loop's end is exclusive: a play head that reaches 96000 must already be back at
        // 48000.
        EXPECT_LT(engine.controller.GetPlayHead().GetPositionInSamples(), 96000);
    }
}

// The test keeps its own count of the expected position, wraps it at the loop's end, and compares
// it with the sound sample by sample.
TEST(AudioController, ALoopedSongIsRenderedUpToTheLoopEndAndOnFromItsStart) {
    // Loop bounds are in seconds. From 1.0 to 1.004 s is 192 samples, so a block of 512 has to
    // wrap more than once.
    struct Case {
        int block;
        double loopStart, loopEnd;
    };
    // Blocks that meet the loop end at other places, and a loop shorter than a block.
    for (const Case c : {Case{512, 1.0, 2.0}, Case{480, 1.0, 2.0}, Case{512, 1.0, 1.004}}) {
        HostEngine engine;
        engine.controller.PrepareToPlay(c.block, kRate);
        engine.controller.SetMetronome(false, false);
        engine.AddStandInSongTrack(LongSong());
        engine.controller.SetLoopRange({c.loopStart, c.loopEnd});
        engine.controller.TransportLoop(true, false);
        engine.controller.SetPlayPosition(c.loopStart);
        engine.controller.TransportPlay(true, false);
        // The bounds are read back in samples so that the comparison uses the play head's own
        // conversion from seconds.
        const juce::int64 loopStart = engine.controller.GetPlayHead().GetLoopStart();
        const juce::int64 loopEnd = engine.controller.GetPlayHead().GetLoopEnd();
        auto& song = static_cast<FakeSingerEngine&>(engine.controller.GetSingerProcessor(0)->GetSinger()->GetEngine());
        // Cleared after the setup, so that only what is asked of the engine from here on counts.
        song.furthestRequestedEnd = 0;
        juce::int64 expected = loopStart;
        for (int b = 0; b < 3 * 48000 / c.block; ++b) {
            const juce::AudioBuffer<float> buffer = engine.Block(c.block);
            for (int i = 0; i < c.block; ++i) {
                ASSERT_NEAR(buffer.getSample(0, i), SongSample(expected), 1e-6f)
                    << c.block << " block " << b << " sample " << i;
                if (++expected == loopEnd) expected = loopStart;
            }
        }
        EXPECT_EQ(engine.controller.GetPlayHead().GetPositionInSamples(), expected) << c.block;
        // Equality checks both sides: the song was rendered right up to the loop's end, and
        // nothing past it was asked for.
        EXPECT_EQ(song.furthestRequestedEnd, loopEnd) << c.block;
        // With blocks of 480 the loop is exactly 100 blocks long and no wrap falls inside one, so
        // the count is checked just for the other cases.
        if ((loopEnd - loopStart) % c.block != 0) {
            EXPECT_GT(engine.controller.GetLoopWrapCount(), 0) << c.block;
        }
    }
}

// A loop shorter than a quarter note that starts on a beat clicks there on every pass.
TEST(AudioController, AShortLoopClicksAtItsStartOnEveryPass) {
    HostEngine engine;
    engine.controller.PrepareToPlay(kBlock, kRate);
    engine.controller.SetMetronome(true, false);
    // 0.2 s is 9600 samples, less than the 24000 between beats, so the beat at 1.0 s is the only
    // one inside the loop.
    engine.controller.SetLoopRange({1.0, 1.2});
    engine.controller.TransportLoop(true, false);
    engine.controller.SetPlayPosition(1.0);
    engine.controller.TransportPlay(true, false);
    std::vector<float> out;
    for (int b = 0; b < 48000 / kBlock; ++b) {
        const juce::AudioBuffer<float> buffer = engine.Block();
        for (int i = 0; i < kBlock; ++i) out.push_back(buffer.getSample(0, i));
    }
    std::vector<size_t> onsets;
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] != 0.0f && (i == 0 || out[i - 1] == 0.0f) && (onsets.empty() || i - onsets.back() > 1000))
            onsets.push_back(i);
    // One click for each pass begun: the whole passes and the unfinished last one. This count
    // needs an output length that is not a multiple of 9600.
    ASSERT_EQ(onsets.size(), out.size() / 9600 + 1);
    for (size_t k = 0; k < onsets.size(); ++k) EXPECT_EQ(onsets[k], k * 9600) << "pass " << k;
}

TEST(AudioController, ABusyEngineLockLeavesTheBlockSilentAndThePlayHeadStill) {
    // Asks for a block from inside a controller callback, which is how the test gets a block to
    // arrive while the lock is held.
    struct LockedListener : AudioController::PlayControlListener {
        void PlayPositionChanged(double) override {}
        void PlayStateChanged(bool) override {}
        void MetronomeStateChanged(bool) override {}
        // Called under the engine lock: a block on another thread meanwhile is skipped.
        void LoopStateChanged(bool) override {
            // The block has to come from another thread, since the calling one holds the lock. The
            // join also means that ProcessBlock must give up instead of waiting, or both threads
            // would hang.
            std::thread device([this] {
                buffer.clear();
                engine->controller.ProcessBlock(juce::AudioSourceChannelInfo(&buffer, 0, kBlock));
            });
            device.join();
        }
        HostEngine* engine = nullptr;
        juce::AudioBuffer<float> buffer{2, kBlock};
    };
    HostEngine engine;
    engine.controller.PrepareToPlay(kBlock, kRate);
    engine.AddTrack(std::make_unique<ConstantSource>(0.5f));
    LockedListener listener;
    listener.engine = &engine;
    engine.controller.AddPlayControlListener(&listener);
    engine.controller.TransportPlay(true, false);
    // The second argument makes the controller call its listeners, so the nested block runs before
    // this call returns.
    engine.controller.TransportLoop(true, true);
    EXPECT_EQ(engine.controller.GetSkippedBlockCount(), 1);
    EXPECT_EQ(listener.buffer.getMagnitude(0, kBlock), 0.0f);
    // The transport is playing, yet a skipped block must not move the position.
    EXPECT_EQ(engine.controller.GetPlayHead().GetPositionInSamples(), 0);
    // The listener is destroyed before the engine, being declared after it, so it has to be taken
    // off the controller first.
    engine.controller.RemovePlayControlListener(&listener);
}

TEST(AudioController, PreparingAtAnotherRateUnfreezesATrackFrozenAtTheOld) {
    // The second rate equals kRate and serves as the counter-check: preparing again at the same
    // rate must keep the frozen track.
    for (const double rate : {44100.0, 48000.0}) {
        HostEngine engine;
        engine.controller.PrepareToPlay(kBlock, kRate);
        engine.AddStandInSongTrack({JapaneseNote(0, 960, kSa)});
        Singer* singer = engine.controller.GetSingerProcessor(0)->GetSinger();
        ASSERT_TRUE(singer->Freeze());
        // Freezing finishes while messages are pumped. The wait ends on success or failure alike,
        // so the state is checked separately afterwards.
        ASSERT_TRUE(PumpMessagesUntil([&] { return singer->GetFreezeState() != FreezeState::kFreezing; }));
        ASSERT_EQ(singer->GetFreezeState(), FreezeState::kFrozen);
        engine.controller.PrepareToPlay(kBlock, rate);
        // Gives an unfreeze time to arrive, and in the counter-check gives an unwanted one time to
        // show itself.
        PumpMessagesFor(20);
        const bool unfrozen = rate != kRate;
        EXPECT_EQ(singer->GetFreezeState(), unfrozen ? FreezeState::kNotFrozen : FreezeState::kFrozen) << rate;
        // The owner must be told exactly once when the track is unfrozen, and not at all
        // otherwise.
        EXPECT_EQ(engine.owner.commands, unfrozen ? std::vector<int>{9} : std::vector<int>{}) << rate;
        if (!unfrozen) singer->Unfreeze();
    }
}

TEST(AudioController, NamesTracksByKindAndCountsEachKind) {
    HostEngine engine;
    EXPECT_EQ(engine.controller.MakeTrackName(0), "Singer1");
    EXPECT_EQ(engine.controller.MakeTrackName(0), "Singer2");
    // Kind 1 has no name of its own and gets an empty one. The audio count below starts at 1
    // although two singers have been named.
    EXPECT_EQ(engine.controller.MakeTrackName(1), "");
    EXPECT_EQ(engine.controller.MakeTrackName(2), "Audio1");
    engine.controller.ResetTrackNameCounters();
    EXPECT_EQ(engine.controller.MakeTrackName(0), "Singer1");
    std::unique_ptr<Singer> none;
    juce::ValueTree state;
    // Kind 1 yields no processor, while an audio track needs neither a singer nor a stored state.
    EXPECT_EQ(engine.controller.CreatePluginInstance(static_cast<ITrackControl::TrackType>(1), none, state), nullptr);
    EXPECT_NE(engine.controller.CreatePluginInstance(ITrackControl::AudioTrack, none, state), nullptr);
    EXPECT_EQ(engine.controller.GetSingerProcessor(0), nullptr);
}

}  // namespace cantelo
