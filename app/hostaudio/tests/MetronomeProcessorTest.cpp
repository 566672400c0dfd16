/*
 * Tests the metronome by listening to its output. A rig plays it block by block under a real play
 * head and collects the samples, and a small detector turns them into clicks with an onset, a
 * length and a peak. The tests compare these with the beat grid of the tempo and time signature,
 * with the mute and accent settings and with the sound type. The last test saves and restores the
 * settings as bytes, including states that are too short or out of range.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/document/TempoTrack.h"
#include "app/document/TimeSignatureTrack.h"
#include "app/hostaudio/HostAudioPlayHead.h"
#include "app/hostaudio/MetronomeProcessor.h"

namespace cantelo {

namespace {

constexpr double kMetronomeRate = 48000.0;
constexpr int kMetronomeBlock = 512;

// The onset is a sample index into the recording, the length runs to the last sample that is not
// zero, and the peak is an absolute value.
struct Click {
    juce::int64 onset;
    int length;
    float peak;
};

// A metronome driven by a real play head over its own marks, block by block.
struct MetronomeRig {
    // The marks are in place and the play head is attached before the processor is prepared, so
    // the first block already sees the right tempo and beats.
    MetronomeRig(double bpm, int beats, int beatType) {
        tempo.Replace(0, TempoTrack::MakeEvent(0, bpm), nullptr);
        signature.Replace(0, TimeSignatureTrack::MakeEvent(0, beats, beatType), nullptr);
        metronome.setPlayHead(&head);
        metronome.setPlayConfigDetails(0, 2, kMetronomeRate, kMetronomeBlock);
        metronome.prepareToPlay(kMetronomeRate, kMetronomeBlock);
    }

    // Plays the given number of samples from the play head's position; the left channel.
    std::vector<float> Play(juce::int64 samples) {
        head.transportPlay(true);
        std::vector<float> out;
        juce::AudioBuffer<float> buffer(2, kMetronomeBlock);
        juce::MidiBuffer midi;
        // Works in whole blocks, so the head can end past the requested length: 48000 samples take
        // 94 blocks and leave it 48128 further on. A test that needs a known position sets it
        // again before the next call.
        for (juce::int64 done = 0; done < samples; done += kMetronomeBlock) {
            // The buffer is not cleared here, so the metronome has to write all of it, silence
            // included.
            metronome.processBlock(buffer, midi);
            for (int i = 0; i < kMetronomeBlock; ++i) {
                EXPECT_EQ(buffer.getSample(1, i), buffer.getSample(0, i));
                out.push_back(buffer.getSample(0, i));
            }
            // Moved on after the block, because the processor reads the head as the block's start.
            head.Advance(kMetronomeBlock);
        }
        out.resize(static_cast<size_t>(samples));
        return out;
    }

    TempoTrack tempo;
    TimeSignatureTrack signature;
    HostAudioPlayHead head{&tempo, &signature};
    MetronomeProcessor metronome;
};

// Clicks are runs of sound after at least a click's length of silence.
std::vector<Click> ClicksIn(const std::vector<float>& samples, int gap) {
    std::vector<Click> clicks;
    // Far enough back that sound at sample 0 opens a click: with a gap of 1000, 0 - (-1001) is
    // 1001. This also ensures that the list is not empty when its last entry is updated.
    juce::int64 lastSound = -gap - 1;
    for (size_t i = 0; i < samples.size(); ++i) {
        // Single zeros inside a click, as at a zero crossing, are skipped and do not end it, since
        // a new click needs more than the gap since the last sound.
        if (samples[i] == 0.0f) continue;
        const auto at = static_cast<juce::int64>(i);
        if (at - lastSound > gap) clicks.push_back({at, 0, 0.0f});
        clicks.back().length = static_cast<int>(at - clicks.back().onset + 1);
        clicks.back().peak = std::max(clicks.back().peak, std::abs(samples[i]));
        lastSound = at;
    }
    return clicks;
}

}  // namespace

TEST(MetronomeProcessor, ClicksOnEveryBeatOfTheTimeSignatureWithTheAccentOnTheFirst) {
    // The spacing is 48000 * 60 / bpm * 4 / beatType. For 3/4 at 90 that is 32000 samples, and for
    // 6/8 at 120 it is 12000, as the beat is an eighth.
    const struct {
        const char* what;
        double bpm;
        int beats, beatType;
        juce::int64 spacing;  // samples between onsets
        int accentEvery;
    } cases[] = {
        {"4/4 at 120", 120.0, 4, 4, 24000, 4},
        {"6/8 at 120: eighths, four a second", 120.0, 6, 8, 12000, 6},
        {"tempo 60", 60.0, 4, 4, 48000, 4},
        {"3/4 at 90", 90.0, 3, 4, 32000, 3},
    };
    for (const auto& c : cases) {
        MetronomeRig rig(c.bpm, c.beats, c.beatType);
        // Five seconds give the slowest case, tempo 60, exactly the five clicks required below.
        // The gap of 1000 lies between a click's 480 samples and the shortest spacing of 12000.
        const std::vector<Click> clicks = ClicksIn(rig.Play(5 * 48000), 1000);
        ASSERT_GE(clicks.size(), 5u) << c.what;
        for (size_t k = 0; k < clicks.size(); ++k) {
            EXPECT_NEAR(static_cast<double>(clicks[k].onset), static_cast<double>(k * c.spacing), 1.0)
                << c.what << " click " << k;
            // A click that begins less than 480 samples before the end would be cut off by the
            // recording, so its length is not checked.
            if (clicks[k].onset + 480 <= 5 * 48000) {
                EXPECT_EQ(clicks[k].length, 480) << c.what << " click " << k;
            }
            // 0.35 lies halfway between the plain peak of 0.3 and the accent of 0.4.
            const bool accented = clicks[k].peak > 0.35f;
            EXPECT_EQ(accented, k % static_cast<size_t>(c.accentEvery) == 0) << c.what << " click " << k;
        }
    }
}

TEST(MetronomeProcessor, MutedOrStoppedIsSilentAndPlayAtZeroClicksAtOnce) {
    MetronomeRig rig(120.0, 4, 4);
    rig.metronome.SetMuted(true);
    EXPECT_TRUE(rig.metronome.IsMuted());
    std::vector<float> out = rig.Play(48000);
    EXPECT_TRUE(ClicksIn(out, 1000).empty());

    rig.metronome.SetMuted(false);
    // The muted run has moved the head past 48000, so it goes back to the first beat.
    rig.head.SetPositionInSamples(0);
    out = rig.Play(kMetronomeBlock);
    EXPECT_NE(out[0], 0.0f);

    // Stopped: silent; then play again from 0: a click at sample 0 at once.
    rig.head.transportPlay(false);
    juce::AudioBuffer<float> buffer(2, kMetronomeBlock);
    juce::MidiBuffer midi;
    // The new buffer's content is undefined, so the zero peak below shows that a stopped metronome
    // writes silence rather than leaving the buffer alone.
    rig.metronome.processBlock(buffer, midi);
    EXPECT_EQ(buffer.getMagnitude(0, kMetronomeBlock), 0.0f);
    rig.head.SetPositionInSamples(0);
    out = rig.Play(kMetronomeBlock);
    EXPECT_NE(out[0], 0.0f);
    EXPECT_GT(std::abs(out[0]), 0.35f);  // the accent: 0.4 against 0.3
}

TEST(MetronomeProcessor, WithoutAccentsTheFirstBeatSoundsLikeTheOthers) {
    MetronomeRig rig(120.0, 4, 4);
    rig.metronome.GetAccentParameter()->setValueNotifyingHost(0.0f);
    const std::vector<Click> clicks = ClicksIn(rig.Play(48000 * 2), 1000);
    ASSERT_EQ(clicks.size(), 4u);
    // The limit sits just above the plain peak of 0.3, so a single accent at 0.4 would fail.
    for (const Click& click : clicks) EXPECT_LT(click.peak, 0.31f);
}

TEST(MetronomeProcessor, TheWoodblockAccentIsLowerAndLouder) {
    MetronomeRig rig(120.0, 4, 4);
    // The parameter takes a value from 0 to 1 spread over its three choices, so 0, 0.5 and 1
    // select index 0, 1 and 2.
    rig.metronome.GetSoundTypeParameter()->setValueNotifyingHost(1.0f);  // index 2 of 3
    ASSERT_EQ(rig.metronome.GetSoundTypeParameter()->getIndex(), 2);
    // One second at 120 holds two beats: the accent at sample 0 and a plain click at 24000.
    const std::vector<float> out = rig.Play(48000);
    const std::vector<Click> clicks = ClicksIn(out, 1000);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_GT(clicks[0].peak, clicks[1].peak);
    // Zero crossings over the click: 600 Hz against 800 Hz.
    const auto crossings = [&](const Click& click) {
        int count = 0;
        for (juce::int64 i = click.onset + 1; i < click.onset + click.length; ++i)
            count += (out[static_cast<size_t>(i - 1)] < 0.0f) != (out[static_cast<size_t>(i)] < 0.0f) ? 1 : 0;
        return count;
    };
    EXPECT_LT(crossings(clicks[0]), crossings(clicks[1]));
}

TEST(MetronomeProcessor, StateRoundTripsInSixBytes) {
    MetronomeProcessor source;
    source.SetMuted(true);
    source.GetSoundTypeParameter()->setValueNotifyingHost(0.5f);  // Click
    source.GetAccentParameter()->setValueNotifyingHost(0.0f);
    juce::MemoryBlock state;
    source.getStateInformation(state);
    ASSERT_EQ(state.getSize(), 6u);
    // The first byte holds the mute flag and the second the index of the sound type.
    EXPECT_EQ(static_cast<const juce::uint8*>(state.getData())[0], 1);
    EXPECT_EQ(static_cast<const juce::uint8*>(state.getData())[1], 1);

    MetronomeProcessor target;
    target.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_TRUE(target.IsMuted());
    EXPECT_EQ(target.GetSoundTypeParameter()->getIndex(), 1);
    // Read through the base class, because the JUCE bool parameter keeps its own getValue private.
    EXPECT_LT(static_cast<juce::AudioProcessorParameter*>(target.GetAccentParameter())->getValue(), 0.5f);

    // A short state: sound type 0, accent off; an index out of range is kept in range.
    const juce::uint8 shortState[] = {0, 2};
    // The target was muted with type 1, so the mute flag and the type both have to change here.
    // The second byte says 2, but in a state of two bytes it is not taken over.
    target.setStateInformation(shortState, 2);
    EXPECT_FALSE(target.IsMuted());
    EXPECT_EQ(target.GetSoundTypeParameter()->getIndex(), 0);
    // The index 9 is held to the last choice, 2, and the 1 in the last byte turns the accent back
    // on.
    const juce::uint8 wide[] = {0, 9, 0, 0, 0, 1};
    target.setStateInformation(wide, 6);
    EXPECT_EQ(target.GetSoundTypeParameter()->getIndex(), 2);
    EXPECT_GE(static_cast<juce::AudioProcessorParameter*>(target.GetAccentParameter())->getValue(), 0.5f);
}

}  // namespace cantelo
