/*
 * Feeds a constant signal through a prepared TrackPostProcessor and reads the gain back as output
 * divided by input. Volume and pan go in as normalised parameter values, set after prepareToPlay.
 * Because the pan gain ramps while the volume jumps, the number of blocks run before reading
 * decides which stage of a change is seen.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/hostaudio/TrackPostProcessor.h"

namespace cantelo {

namespace {

// At 48000 samples a second a block of 480 is 10 ms, so the 50 ms pan ramp spans 2400 samples, or
// five blocks.
constexpr double kPostRate = 48000.0;
constexpr int kPostBlock = 480;
constexpr float kInput = 0.25f;

// Runs blocks of a constant input through a prepared node; the last block's output.
juce::AudioBuffer<float> RunPost(TrackPostProcessor& post, int channels, int blocks) {
    juce::AudioBuffer<float> buffer(channels, kPostBlock);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b) {
        // processBlock overwrites the buffer, so it is refilled for each block; otherwise the gain
        // would compound, and +10 dB would multiply the signal again in every block.
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill(buffer.getWritePointer(c), kInput, kPostBlock);
        post.processBlock(buffer, midi);
    }
    return buffer;
}

}  // namespace

TEST(TrackPostProcessor, AppliesVolumeAndPanAsTheTrackRecordSays) {
    // Hard pan puts the open side at about 1.414 while the centre stays at 1.0 on both sides.
    const float root2 = std::sqrt(2.0f);
    const struct {
        const char* what;
        double decibels;
        double pan;
        int channels;
        int blocks;  // 6 blocks of 10 ms: the pan ramp of 50 ms has ended
        float left;  // gain expected on channel 0
        float right;
    } cases[] = {
        {"the minimum silences exactly", -100.0, 0.0, 2, 1, 0.0f, 0.0f},
        {"+10 dB", 10.0, 0.0, 2, 1, 3.1622777f, 3.1622777f},
        {"0 dB at the centre", 0.0, 0.0, 2, 1, 1.0f, 1.0f},
        {"hard left after 50 ms", 0.0, -1.0, 2, 6, root2, 0.0f},
        {"hard right after 50 ms", 0.0, 1.0, 2, 6, 0.0f, root2},
        {"a mono buffer gets the gain only", 10.0, -1.0, 1, 6, 3.1622777f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TrackPostProcessor post;
        post.setPlayConfigDetails(2, 2, kPostRate, kPostBlock);
        post.prepareToPlay(kPostRate, kPostBlock);
        post.GetVolumeParameter()->setValue(TrackPostProcessor::NormaliseVolume(c.decibels));
        post.GetPanParameter()->setValue(TrackPostProcessor::NormalisePan(c.pan));
        const juce::AudioBuffer<float> out = RunPost(post, c.channels, c.blocks);
        const float last = out.getSample(0, kPostBlock - 1);
        // Silence on channel 0 must be exact, without the tolerance used for the other gains.
        if (c.left == 0.0f) {
            EXPECT_EQ(last, 0.0f) << c.what;
        } else {
            EXPECT_NEAR(last / kInput, c.left, 1e-4f) << c.what;
        }
        // A mono buffer has no channel 1 to read, so the right value in that row is never checked.
        if (c.channels > 1) {
            EXPECT_NEAR(out.getSample(1, kPostBlock - 1) / kInput, c.right, 1e-4f) << c.what;
        }
    }
}

TEST(TrackPostProcessor, APanChangeRampsOverFiftyMillisecondsAndAVolumeChangeJumps) {
    TrackPostProcessor post;
    post.setPlayConfigDetails(2, 2, kPostRate, kPostBlock);
    post.prepareToPlay(kPostRate, kPostBlock);
    post.GetPanParameter()->setValue(TrackPostProcessor::NormalisePan(-1.0));
    juce::AudioBuffer<float> out = RunPost(post, 2, 1);  // the first 10 ms of the ramp
    // One block is a fifth of the ramp: a gain falling linearly from 1 to 0 would have reached
    // about 0.8, between the two bounds. A jump would already read 0.
    EXPECT_GT(out.getSample(1, kPostBlock - 1), 0.7f * kInput);
    EXPECT_LT(out.getSample(1, kPostBlock - 1), 0.9f * kInput);

    TrackPostProcessor loud;
    loud.setPlayConfigDetails(2, 2, kPostRate, kPostBlock);
    loud.prepareToPlay(kPostRate, kPostBlock);
    loud.GetVolumeParameter()->setValue(TrackPostProcessor::NormaliseVolume(-6.0));
    out = RunPost(loud, 2, 1);
    // The very first sample is checked, so even a short volume ramp would fail: -6 dB is
    // 10^(-6/20), about 0.501.
    EXPECT_NEAR(out.getSample(0, 0) / kInput, std::pow(10.0f, -0.3f), 1e-4f);
}

TEST(TrackPostProcessor, ParametersAreVolumeThenPanOverTheirRanges) {
    TrackPostProcessor post;
    const auto& parameters = post.getParameters();
    // An assertion rather than an expectation, as the lines below index both entries.
    ASSERT_EQ(parameters.size(), 2);
    EXPECT_EQ(parameters[0]->getName(100), "Volume");
    EXPECT_EQ(parameters[1]->getName(100), "Pan");
    // An untouched node sits at 0 dB and centre pan, so it starts at unity gain.
    EXPECT_FLOAT_EQ(post.GetVolumeParameter()->convertFrom0to1(parameters[0]->getValue()), 0.0f);
    EXPECT_FLOAT_EQ(post.GetPanParameter()->convertFrom0to1(parameters[1]->getValue()), 0.0f);
    EXPECT_FLOAT_EQ(TrackPostProcessor::NormaliseVolume(-100.0), 0.0f);
    EXPECT_FLOAT_EQ(TrackPostProcessor::NormaliseVolume(10.0), 1.0f);
    EXPECT_FLOAT_EQ(TrackPostProcessor::NormalisePan(-1.0), 0.0f);
}

}  // namespace cantelo
