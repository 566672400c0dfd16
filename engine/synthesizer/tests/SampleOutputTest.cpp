/*
 * Checks the way from a voice that produces whole frames to samples at the output rate.
 * SampleFrameConverter cuts the synthesizer's frames into requests of any length, and
 * SynthesizerResampler reads from the converter and changes the rate through a filter, or passes
 * samples on when the rates agree. TestSynthesizer supplies a waveform computed from the sample
 * index, so the expected output is known at any position. The stage is initialized, optionally
 * given another rate, and then opened before it is read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/StreamInterfaces.h"
#include "engine/synthesizer/Resampler.h"
#include "engine/synthesizer/SampleFrameConverter.h"
#include "engine/synthesizer/SynthesizerResampler.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/synthesizer/tests/TestSynthesizer.h"

using namespace nwsinger2;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::TestSynthesizer;

namespace {

constexpr uint64_t kVoiceRate = 48000;
constexpr uint64_t kFramePeriod = 240;
constexpr double kOutputPi = 3.14159265358979323846;
constexpr double kToneHz = 1000.0;

// The same function gives the voice and the expected result: sample k at 44100 Hz must equal the
// tone computed directly for that rate.
double Tone(uint64_t sample, double rate) {
    return std::sin(2 * kOutputPi * kToneHz * static_cast<double>(sample) / rate);
}

// The voice's waveform sample index itself: every sample tells where it came
// from.
double SampleIndex(uint64_t sample) {
    return static_cast<double>(sample);
}

// Everything the stage gives, read in blocks of its frame period.
std::vector<double> ReadAll(SynthesizerResampler& stage) {
    std::vector<double> all;
    std::vector<double> block(stage.GetFramePeriod());
    // The cap of 100000 blocks ends the loop even if the stage never reports its end, so a failure
    // shows as a wrong length and not as a hang.
    for (int guard = 0; guard < 100000; ++guard) {
        const uint64_t read = stage.Read(block.size(), block.data(), 0);
        if (read == 0) break;
        all.insert(all.end(), block.begin(), block.begin() + static_cast<int64_t>(read));
    }
    return all;
}

// A voice of `frames` frames at 48 kHz, its converter and its output stage.
struct Output {
    // Each stage takes the address of the one before, so the members are declared in the order of
    // the chain. The waveform is a plain function pointer, so a lambda passed here cannot capture
    // anything.
    Output(uint64_t frames, double (*waveform)(uint64_t), uint64_t framePeriod = kFramePeriod)
        : synthesizer(kVoiceRate, framePeriod, frames, waveform), converter(&synthesizer), stage(&converter) {}

    TestSynthesizer synthesizer;
    SampleFrameConverter converter;
    SynthesizerResampler stage;
};

}  // namespace

TEST(SampleFrameConverter, HandsOutSamplesFromAnyPosition) {
    TestSynthesizer synthesizer(kVoiceRate, kFramePeriod, 4, &SampleIndex);
    SampleFrameConverter converter(&synthesizer);
    ASSERT_TRUE(converter.Open());
    std::vector<double> samples(500);
    ASSERT_EQ(converter.Read(100, samples.data(), 0), 100u);
    EXPECT_EQ(samples[99], 99.0);
    EXPECT_EQ(converter.Seek(230, FROM_BEGIN), 230);
    // Samples 230 to 249 cross the frame border at 240, so this read joins the end of one frame to
    // the start of the next.
    ASSERT_EQ(converter.Read(20, samples.data(), 0), 20u);
    EXPECT_EQ(samples[0], 230.0);
    EXPECT_EQ(samples[19], 249.0);
    EXPECT_EQ(converter.GetPosition(), 250u);
    EXPECT_EQ(converter.Seek(-50, FROM_CURRENT), 200);
    ASSERT_EQ(converter.Read(500, samples.data(), 0), 500u);
    EXPECT_EQ(samples[499], 699.0);
    // Four frames are 960 samples; the position is 700, which leaves 260.
    EXPECT_EQ(converter.Read(500, samples.data(), 0), 260u) << "the voice ends after four frames";
}

TEST(SampleFrameConverter, IsNeverAtTheEndInTheMiddleOfAFrame) {
    TestSynthesizer synthesizer(kVoiceRate, kFramePeriod, 1, &SampleIndex);
    SampleFrameConverter converter(&synthesizer);
    ASSERT_TRUE(converter.Open());
    std::vector<double> samples(kFramePeriod);
    converter.Read(10, samples.data(), 0);
    // The synthesizer has given its only frame away, but 230 of its samples still wait in the
    // converter, so the end must be judged by the converter's own position.
    ASSERT_TRUE(synthesizer.IsEnd());
    EXPECT_FALSE(converter.IsEnd());
    converter.Read(kFramePeriod - 10, samples.data(), 0);
    EXPECT_TRUE(converter.IsEnd());
}

TEST(SampleFrameConverter, ReportsASynthesizerThatCannotBeSought) {
    TestSynthesizer synthesizer(kVoiceRate, kFramePeriod, 4, &SampleIndex);
    SampleFrameConverter converter(&synthesizer);
    ASSERT_TRUE(converter.Open());
    synthesizer.seeksFallShort = true;
    // The seek itself is expected to pass; the failure comes out at the next Read.
    converter.Seek(480, FROM_BEGIN);
    std::vector<double> samples(10);
    EXPECT_EQ(ErrorOf([&] { converter.Read(10, samples.data(), 0); }),
              "SampleFrameConverter::Read() Failed to seek synthesizer.");
}

TEST(SampleFrameConverter, UnderRealtimeSpeedControlARequestIsOneFrame) {
    TestSynthesizer synthesizer(kVoiceRate, kFramePeriod, 2, &SampleIndex);
    synthesizer.realtimeSpeedControl = true;
    SampleFrameConverter converter(&synthesizer);
    ASSERT_TRUE(converter.Open());
    std::vector<double> samples(100);
    // Each read uses up a whole frame of 240 samples however few are asked for, so two frames
    // answer two reads of 100 and the third gives nothing.
    EXPECT_EQ(converter.Read(100, samples.data(), 0), 100u);
    EXPECT_EQ(samples[99], 99.0);
    EXPECT_EQ(converter.Read(100, samples.data(), 0), 100u);
    EXPECT_EQ(converter.Read(100, samples.data(), 0), 0u);
}

TEST(SampleFrameConverter, FiltersAGivenExcitationInPlace) {
    TestSynthesizer synthesizer(kVoiceRate, kFramePeriod, 1, &SampleIndex);
    synthesizer.givenExcitation = true;
    SampleFrameConverter converter(&synthesizer);
    ASSERT_TRUE(converter.Open());
    std::vector<double> samples(300, 1.5);
    // The buffer goes in as excitation and comes back doubled. One frame limits the result to 240
    // samples, and those behind it keep their 1.5.
    EXPECT_EQ(converter.Read(300, samples.data(), 300), kFramePeriod);
    EXPECT_EQ(samples[0], 3.0);
    EXPECT_EQ(samples[kFramePeriod - 1], 3.0);
    EXPECT_EQ(samples[kFramePeriod], 1.5);
}

TEST(SynthesizerResampler, EqualRatesPassThroughUntouched) {
    Output output(10, &SampleIndex);
    ASSERT_EQ(output.stage.Initialize(kVoiceRate), StatusCode::Success);
    EXPECT_EQ(output.stage.GetFramePeriod(), kFramePeriod);
    EXPECT_EQ(output.stage.GetSamplingFrequency(), kVoiceRate);
    ASSERT_TRUE(output.stage.Open());
    const std::vector<double> all = ReadAll(output.stage);
    ASSERT_EQ(all.size(), 10 * kFramePeriod);
    for (uint64_t s = 0; s < all.size(); ++s) ASSERT_EQ(all[s], SampleIndex(s)) << "sample " << s;
    EXPECT_EQ(output.stage.Seek(1000, FROM_BEGIN), 1000);
    // At equal rates a position in the output is the same position in the voice.
    EXPECT_EQ(output.converter.GetPosition(), 1000u);
    EXPECT_EQ(output.stage.GetPosition(), 1000u);
}

TEST(SynthesizerResampler, FramePeriodAtTheOutputRate) {
    Output output(10, &SampleIndex);
    ASSERT_EQ(output.stage.Initialize(kVoiceRate), StatusCode::Success);
    ASSERT_TRUE(output.stage.SetSamplingFrequency(44100));
    EXPECT_EQ(output.stage.GetFramePeriod(), 221u) << "240 × 0.91875 = 220.5 rounds up";
    EXPECT_EQ(output.stage.GetSamplingFrequency(), 44100u);
}

TEST(SynthesizerResampler, ResampledToneMatchesTheAnalyticTone) {
    constexpr uint64_t kFrames = 100;
    constexpr double kOutputRate = 44100;
    // The tone starts abruptly at sample 0; the filter rings for a few dozen
    // samples at both ends, which the comparison leaves out.
    constexpr uint64_t kSettle = 64;
    constexpr double kTolerance = 1e-4;
    Output output(kFrames, [](uint64_t s) { return Tone(s, kVoiceRate); });
    ASSERT_EQ(output.stage.Initialize(kVoiceRate), StatusCode::Success);
    ASSERT_TRUE(output.stage.SetSamplingFrequency(44100));
    ASSERT_TRUE(output.stage.Open());
    const std::vector<double> all = ReadAll(output.stage);
    // Multiplies before dividing, since 44100 / 48000 is 0 in integers: 100 × 240 = 24000 voice
    // samples become 22050.
    const uint64_t songLength = kFrames * kFramePeriod * 44100 / kVoiceRate;
    ASSERT_GE(all.size(), songLength);
    double worst = 0;
    // Sample k is compared with the tone at k, without an offset, so the stage must remove the
    // filter's delay itself.
    for (uint64_t k = kSettle; k < songLength - kSettle; ++k)
        worst = std::max(worst, std::abs(all[k] - Tone(k, kOutputRate)));
    EXPECT_LT(worst, kTolerance);
    RecordProperty("worstDeviation", std::to_string(worst));
    EXPECT_EQ(output.stage.Read(10, std::vector<double>(10).data(), 0), 0u) << "the tail is flushed once";
}

TEST(SynthesizerResampler, ASongShorterThanTheFilterStillSounds) {
    constexpr uint64_t kShortPeriod = 40;
    Output output(
        1, [](uint64_t) { return 0.5; }, kShortPeriod);
    ASSERT_EQ(output.stage.Initialize(kVoiceRate), StatusCode::Success);
    ASSERT_TRUE(output.stage.SetSamplingFrequency(44100));
    ASSERT_TRUE(output.stage.Open());
    std::vector<double> block(1000);
    // 40 samples at 48 kHz are 36.75 at 44.1 kHz. One large request has to reach the end of the
    // voice and flush the filter, or the song would stay inside it. Sample 18 lies in the middle,
    // furthest from the ringing at both ends.
    const uint64_t read = output.stage.Read(block.size(), block.data(), 0);
    ASSERT_GE(read, 36u) << "the 40 samples at 44.1 kHz, and the flushed tail";
    EXPECT_NEAR(block[18], 0.5, 0.05);
    EXPECT_EQ(output.stage.Read(block.size(), block.data(), 0), 0u);
}

TEST(SynthesizerResampler, RefusesRatesItCannotServe) {
    Output output(10, &SampleIndex);
    ASSERT_EQ(output.stage.Initialize(kVoiceRate), StatusCode::Success);
    // Both limits are inclusive: 239 and 192001 are refused, while 240 and 192000 are accepted
    // below.
    for (uint64_t rate : {uint64_t{0}, uint64_t{192001}, kFramePeriod - 1}) {
        EXPECT_FALSE(output.stage.SetSamplingFrequency(rate)) << rate;
    }
    EXPECT_TRUE(output.stage.SetSamplingFrequency(192000));
    EXPECT_TRUE(output.stage.SetSamplingFrequency(kFramePeriod));
}

TEST(SynthesizerResampler, TheCurrentRateOrPositionChangesNothing) {
    Output output(10, &SampleIndex);
    ASSERT_EQ(output.stage.Initialize(kVoiceRate), StatusCode::Success);
    ASSERT_TRUE(output.stage.SetSamplingFrequency(44100));
    ASSERT_TRUE(output.stage.Open());
    std::vector<double> block(221);
    ASSERT_EQ(output.stage.Read(block.size(), block.data(), 0), block.size());
    // The converter's position reveals a restart: priming the filter anew would move it even if
    // the output position stayed at 221.
    const uint64_t converterAt = output.converter.GetPosition();
    EXPECT_TRUE(output.stage.SetSamplingFrequency(44100));
    EXPECT_EQ(output.stage.Seek(221, FROM_BEGIN), 221);
    EXPECT_EQ(output.converter.GetPosition(), converterAt) << "neither rewinds for a new priming";
}

TEST(SynthesizerResampler, SeekingLandsNearTheSameTimeInTheVoice) {
    Output output(100, [](uint64_t s) { return Tone(s, kVoiceRate); });
    ASSERT_EQ(output.stage.Initialize(kVoiceRate), StatusCode::Success);
    ASSERT_TRUE(output.stage.SetSamplingFrequency(44100));
    ASSERT_TRUE(output.stage.Open());
    std::vector<double> block(221);
    // Fills the filter with samples from the start of the song, so that the seek has old history
    // to get rid of.
    output.stage.Read(block.size(), block.data(), 0);
    ASSERT_EQ(output.stage.Seek(8820, FROM_BEGIN), 8820);
    ASSERT_EQ(output.stage.Read(block.size(), block.data(), 0), block.size());
    // The voice is sought in whole samples at its own rate, so the phase may
    // be off by up to one voice sample.
    const double oneVoiceSample = 2 * kOutputPi * kToneHz / kVoiceRate;
    for (uint64_t k = 64; k < block.size(); ++k) EXPECT_NEAR(block[k], Tone(8820 + k, 44100), oneVoiceSample) << k;
}

TEST(SynthesizerResampler, AGivenExcitationIsConvertedAndFiltered) {
    Output output(10, &SampleIndex);
    output.synthesizer.givenExcitation = true;
    ASSERT_EQ(output.stage.Initialize(kVoiceRate), StatusCode::Success);
    ASSERT_TRUE(output.stage.SetSamplingFrequency(44100));
    ASSERT_TRUE(output.stage.Open());
    std::vector<double> block(221);
    for (int i = 0; i < 5; ++i) {
        // The output overwrites the excitation, so the block is filled again before each read.
        // Five rounds let the filter settle before the last block is checked.
        std::fill(block.begin(), block.end(), 0.25);
        // A voice frame of 240 samples makes 220.5 at this rate, so a block may come one short of
        // 221.
        ASSERT_GE(output.stage.Read(block.size(), block.data(), block.size()), 220u);
    }
    EXPECT_NEAR(block[100], 0.5, 1e-3) << "the constant excitation, doubled";
}

TEST(Resampler, RefusesEmptyCallsButNeedsAState) {
    Resampler resampler;
    float input[4] = {0, 0, 0, 0};
    float output[4];
    uint64_t consumed = 0;
    uint64_t produced = 0;
    // Two kinds of failure: use before Initialize throws, while bad arguments to Initialize or
    // Process return false. A refused Initialize does not spoil the object, as the later valid
    // call succeeds.
    EXPECT_EQ(ErrorOf([&] { resampler.Process(input, 4, output, 4, consumed, produced); }),
              "Resampler is not initialized.");
    EXPECT_EQ(ErrorOf([&] { resampler.GetLatency(); }), "Resampler is not initialized.");
    EXPECT_FALSE(resampler.Initialize(48000, 44100, 11)) << "quality above 10";
    EXPECT_FALSE(resampler.Initialize(0, 44100, 10));
    ASSERT_TRUE(resampler.Initialize(48000, 44100, 10));
    EXPECT_FALSE(resampler.Process(nullptr, 4, output, 4, consumed, produced));
    EXPECT_FALSE(resampler.Process(input, 0, output, 4, consumed, produced));
    EXPECT_FALSE(resampler.Process(input, 4, output, 0, consumed, produced));
    EXPECT_GT(resampler.GetLatency(), 0u);
    EXPECT_EQ(resampler.GetInputSamplingFrequency(), 48000);
    EXPECT_EQ(resampler.GetOutputSamplingFrequency(), 44100);
}
