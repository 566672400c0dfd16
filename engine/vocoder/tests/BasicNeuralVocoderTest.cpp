/*
 * Checks BasicNeuralVocoder and its two feature generators without a real network. A scripted
 * module records what each run is given and answers with samples that tell the frame they belong
 * to, so a test can check both the sound read and the way the song was cut into runs. The usual
 * geometry is a segment of 8 frames with margins of 2 and 1, which gives 5 new frames a run. The
 * generators are also tested on their own: frame features against the rows the streams define,
 * sample features against noise, sine and voicing recomputed here.
 */
#include "engine/vocoder/BasicNeuralVocoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/vocoder/RandomGenerators.h"
#include "engine/vocoder/tests/NeuralVocoderTestParts.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

constexpr uint64_t kPeriod = 4;
constexpr uint64_t kSampleRow = kPeriod * BasicNeuralVocoder::SampleFeatureGenerator::kFeaturesPerSample;
constexpr double kStep = 6.283185307179586 / 48000.0;

// A model over the scripted network and a vocoder over a test song.
class VocoderUnderTest {
public:
    VocoderUnderTest(const VocoderGeometry& geometry, uint64_t frames)
        : module(geometry.frameDimension, geometry.left, geometry.period, AcousticStreams::kMelCepstrumColumn),
          held(module, geometry),
          streams(frames),
          vocoder(held.model, streams.logF0, streams.continuousLogF0, streams.melCepstrum, streams.band, streams.alpha,
                  &streams.latent, AcousticStreams::kMelCepstrumDimension, AcousticStreams::kBandDimension,
                  AcousticStreams::kLatentDimension) {}

    // Frames read, in blocks of up to `block` frames, until a short read.
    std::vector<double> ReadAll(uint64_t block) {
        // A full block does not show whether the song is over, so 12 frames read in blocks of 12
        // take two reads, the second giving 0. Only the frames delivered are appended, as the rest
        // of buffer may be stale.
        std::vector<double> samples;
        std::vector<double> buffer(block * kPeriod);
        VectorParameterWrapper<double> out(buffer.data(), kPeriod);
        for (;;) {
            const uint64_t frames = vocoder.Read(block, out);
            samples.insert(samples.end(), buffer.begin(), buffer.begin() + frames * kPeriod);
            if (frames < block) return samples;
        }
    }

    std::vector<double> Read(uint64_t count) {
        std::vector<double> buffer(count * kPeriod);
        VectorParameterWrapper<double> out(buffer.data(), kPeriod);
        buffer.resize(vocoder.Read(count, out) * kPeriod);
        return buffer;
    }

    // Members are built in the order they are declared, and later ones need earlier ones: held
    // takes module, and vocoder takes held.model and streams. The order therefore has to stay.
    ScriptedVocoderModule module;
    InitializedModel held;
    AcousticStreams streams;
    BasicNeuralVocoder vocoder;
};

// What the scripted network gives for song frame f.
void ExpectFrame(const double* samples, uint64_t f, const char* where) {
    // Frame 5 gives 5.1, 5.101, 5.102 and 5.103. The tolerance leaves room for single precision,
    // yet is a tenth of the step between neighbouring samples, so a shift by one sample shows.
    for (uint64_t l = 0; l < kPeriod; ++l)
        EXPECT_NEAR(samples[l], static_cast<double>(f) + 0.1 + l / 1000.0, 1e-4) << where << " frame " << f;
}

// The sample features of a whole song computed in one go.
std::vector<double> SampleFeaturesInOneGo(uint64_t frames) {
    AcousticStreams streams(frames);
    BasicNeuralVocoder::SampleFeatureGenerator generator(streams.logF0, kPeriod, 48000);
    std::vector<double> features(frames * kSampleRow);
    VectorParameterWrapper<double> out(features.data(), kSampleRow);
    EXPECT_EQ(generator.Read(frames, out), frames);
    return features;
}

// The sample features of frames with the given log F0 values, read in one go.
std::vector<double> SampleFeaturesOf(const std::vector<double>& lf0) {
    Matrix<double> pitch(lf0.size(), 1);
    for (uint64_t f = 0; f < lf0.size(); ++f) pitch(f, 0) = lf0[f];
    MatrixParameterReader<double> logF0(pitch);
    BasicNeuralVocoder::SampleFeatureGenerator generator(logF0, kPeriod, 48000);
    EXPECT_TRUE(generator.Open());
    std::vector<double> features(lf0.size() * kSampleRow);
    VectorParameterWrapper<double> out(features.data(), kSampleRow);
    features.resize(generator.Read(lf0.size(), out) * kSampleRow);
    return features;
}

}  // namespace

TEST(BasicNeuralVocoder, SegmentsCoverTheSongWithMarginsAndFill) {
    // A geometry lists segment length, left margin, right margin, frame length, and the widths of
    // a frame row and of a sample's features.
    const struct {
        VocoderGeometry geometry;
        uint64_t frames;
        uint64_t block;
        const char* what;
    } cases[] = {
        {{8, 2, 1, kPeriod, 7, 3}, 20, 7, "steady segments, last one short"},
        {{10, 4, 0, kPeriod, 7, 3}, 3, 1, "a song shorter than one segment"},
        {{5, 0, 0, kPeriod, 7, 0}, 12, 12, "no margins, no sample features"},
        {{100, 49, 50, kPeriod, 7, 0}, 7, 3, "one output frame per segment"},
        {{6, 4, 1, kPeriod, 7, 3}, 9, 4, "four leading copies of frame 0"},
        {{12, 2, 2, kPeriod, 7, 3}, 8, 8, "exactly one segment's output"},
        {{8, 2, 1, kPeriod, 7, 3}, 0, 4, "an empty song"},
    };
    for (const auto& c : cases) {
        const VocoderGeometry& g = c.geometry;
        VocoderUnderTest test(g, c.frames);
        ASSERT_TRUE(test.vocoder.Open());
        const std::vector<double> samples = test.ReadAll(c.block);
        ASSERT_EQ(samples.size(), c.frames * kPeriod) << c.what;
        for (uint64_t f = 0; f < c.frames; ++f) ExpectFrame(samples.data() + f * kPeriod, f, c.what);

        // The margins give context and no output: 8 - 2 - 1 leaves 5 frames a run, so 20 frames
        // need (20 + 4) / 5 = 4 runs, and an empty song needs none.
        const uint64_t perRun = g.segment - g.left - g.right;
        const uint64_t runs = (c.frames + perRun - 1) / perRun;
        ASSERT_EQ(test.module.runs.size(), runs) << c.what;
        const std::vector<double> stream = SampleFeaturesInOneGo(c.frames);
        for (uint64_t r = 0; r < runs; ++r) {
            const auto& run = test.module.runs[r];
            EXPECT_EQ(run.continuing, r > 0) << c.what << " run " << r;
            EXPECT_EQ(run.recurrentSize, 0u);
            ASSERT_EQ(run.frameFeatures.size(), g.segment * g.frameDimension);
            ASSERT_EQ(run.sampleFeatures.size(), g.segment * kSampleRow * (g.sampleDimension != 0));
            for (uint64_t j = 0; j < g.segment; ++j) {
                // Row j of run r stands for this song frame, which can fall outside the song at
                // both ends. In the first geometry row 0 of run 0 is frame -2 and shows frame 0,
                // row 0 of run 1 is frame 3, and row 7 of run 3 is frame 20 and shows frame 19.
                const int64_t frame = static_cast<int64_t>(r * perRun + j) - static_cast<int64_t>(g.left);
                const uint64_t shown = static_cast<uint64_t>(std::clamp<int64_t>(frame, 0, c.frames - 1));
                const std::vector<double> row = AcousticStreams::FrameRow(shown);
                for (uint64_t k = 0; k < g.frameDimension; ++k)
                    EXPECT_NEAR(run.frameFeatures[j * g.frameDimension + k], row[k], 1e-4)
                        << c.what << " run " << r << " row " << j;
                if (g.sampleDimension == 0) continue;
                // Outside the song the two inputs differ: frame features repeat the nearest real
                // frame, sample features are zero.
                const bool real = frame >= 0 && frame < static_cast<int64_t>(c.frames);
                // The features run on across segments as long as a segment's
                // context never reaches back before the frames it computed last.
                const bool continuous = g.segment >= 2 * (g.left + g.right);
                // For segments of 8 with margins 2 and 1 the bound is 6, so values are compared;
                // for 6 with 4 and 1 it is 10, and only the zero fill is checked.
                for (uint64_t v = 0; v < kSampleRow; ++v) {
                    const float value = run.sampleFeatures[j * kSampleRow + v];
                    if (!real) {
                        EXPECT_EQ(value, 0.0f) << c.what << " run " << r << " row " << j;
                    } else if (continuous) {
                        EXPECT_FLOAT_EQ(value, static_cast<float>(stream[frame * kSampleRow + v]))
                            << c.what << " run " << r << " row " << j;
                    }
                }
            }
        }
    }
}

TEST(BasicNeuralVocoder, ASeekInsideTheHeldFramesRunsNothingNew) {
    VocoderUnderTest test({8, 2, 1, kPeriod, 7, 3}, 20);
    ASSERT_TRUE(test.vocoder.Open());
    ASSERT_EQ(test.Read(5).size(), 5 * kPeriod);
    ASSERT_EQ(test.module.runs.size(), 1u);
    // The first run covers frames 0 to 4. Stepping back 3 from position 5 lands on 2, and frames 2
    // to 4 come from what is held, so the run count stays 1.
    EXPECT_EQ(test.vocoder.Seek(-3, FROM_CURRENT), 2);
    const std::vector<double> again = test.Read(3);
    ASSERT_EQ(again.size(), 3 * kPeriod);
    for (uint64_t f = 0; f < 3; ++f) ExpectFrame(again.data() + f * kPeriod, 2 + f, "after seeking back");
    EXPECT_EQ(test.module.runs.size(), 1u);

    // The end of the held frames is still inside: the next run goes on.
    EXPECT_EQ(test.vocoder.Seek(5, FROM_BEGIN), 5);
    ExpectFrame(test.Read(1).data(), 5, "at the end of the held frames");
    // continuing marks a run that follows directly on the one before, here frames 5 to 9 after 0
    // to 4.
    ASSERT_EQ(test.module.runs.size(), 2u);
    EXPECT_TRUE(test.module.runs[1].continuing);
}

TEST(BasicNeuralVocoder, ASeekOutsideOrAReleaseMakesTheNextRunAFreshOne) {
    VocoderUnderTest test({8, 2, 1, kPeriod, 7, 3}, 20);
    ASSERT_TRUE(test.vocoder.Open());
    test.Read(5);
    // Frames 0 to 4 are held, so 15 is not reachable from them. One new run then serves both
    // frames 15 and 16, and it must not be marked as continuing, because the run before it ended
    // at frame 4.
    EXPECT_EQ(test.vocoder.Seek(15, FROM_BEGIN), 15);
    EXPECT_EQ(test.vocoder.GetPosition(), 15u);
    const std::vector<double> far = test.Read(2);
    ASSERT_EQ(far.size(), 2 * kPeriod);
    ExpectFrame(far.data(), 15, "after a far seek");
    ExpectFrame(far.data() + kPeriod, 16, "after a far seek");
    ASSERT_EQ(test.module.runs.size(), 2u);
    EXPECT_FALSE(test.module.runs[1].continuing);

    // Releasing drops the held frames but not the position: reading goes on at 17, although that
    // frame was held before, and takes a fresh run.
    test.vocoder.ReleaseCache();
    ExpectFrame(test.Read(1).data(), 17, "after a release");
    ASSERT_EQ(test.module.runs.size(), 3u);
    EXPECT_FALSE(test.module.runs[2].continuing);
}

TEST(BasicNeuralVocoder, ReopeningStartsAtFrameZeroWhateverItHeld) {
    VocoderUnderTest test({8, 2, 1, kPeriod, 7, 3}, 20);
    ASSERT_TRUE(test.vocoder.Open());
    // Seven frames end in the middle of the second run, so frames are still held when the vocoder
    // is closed; none of them may appear as the first frames after reopening.
    test.Read(7);
    test.vocoder.Close();
    ASSERT_TRUE(test.vocoder.Open());
    EXPECT_EQ(test.vocoder.GetPosition(), 0u);
    const std::vector<double> samples = test.ReadAll(6);
    ASSERT_EQ(samples.size(), 20 * kPeriod);
    for (uint64_t f = 0; f < 20; ++f) ExpectFrame(samples.data() + f * kPeriod, f, "after reopening");
}

TEST(BasicNeuralVocoder, AFailedRunThrowsAndLeavesNoOutputBehind) {
    VocoderUnderTest test({8, 2, 1, kPeriod, 7, 3}, 20);
    ASSERT_TRUE(test.vocoder.Open());
    test.Read(5);
    // The 5 frames of the first run are used up, so the read needs a new run and meets the
    // failure. Position 5 survives it: the retry gives frames 5 to 7.
    test.module.fails = true;
    EXPECT_EQ(ErrorOf([&] { test.Read(3); }), "BasicNeuralVocoder::Read() Failed to run DNN.");
    test.module.fails = false;
    const std::vector<double> after = test.Read(3);
    ASSERT_EQ(after.size(), 3 * kPeriod);
    for (uint64_t f = 0; f < 3; ++f) ExpectFrame(after.data() + f * kPeriod, 5 + f, "after a failed run");
}

TEST(BasicNeuralVocoder, BlocksAndModelsOfOtherWidthsAreRefused) {
    {
        VocoderUnderTest test({8, 2, 1, kPeriod, 7, 3}, 20);
        ASSERT_TRUE(test.vocoder.Open());
        std::vector<double> buffer(10);
        VectorParameterWrapper<double> wide(buffer.data(), kPeriod + 1);
        EXPECT_EQ(ErrorOf([&] { test.vocoder.Read(1, wide); }),
                  "BasicNeuralVocoder::Read() Dimension of parameters is wrong.");
        // A count of 0 returns before the width is looked at, so the same wide block draws no
        // error.
        EXPECT_EQ(test.vocoder.Read(0, wide), 0u);
    }
    {
        // The streams make rows of 7, one fewer than this model asks for. Open does not notice;
        // the error comes with the first read.
        VocoderUnderTest test({8, 2, 1, kPeriod, 8, 3}, 20);
        ASSERT_TRUE(test.vocoder.Open());
        EXPECT_EQ(ErrorOf([&] { test.Read(1); }), "FrameFeatureGenerator::Read() Dimension of parameters is wrong.");
    }
    {
        VocoderUnderTest test({8, 2, 1, kPeriod, 7, 2}, 20);
        ASSERT_TRUE(test.vocoder.Open());
        EXPECT_EQ(ErrorOf([&] { test.Read(1); }), "SampleFeatureGenerator::Read() Dimension of parameters is wrong.");
    }
}

TEST(BasicNeuralVocoder, ARecurrentStateOfTheModelsLengthReachesTheRuntime) {
    VocoderUnderTest test({8, 2, 1, kPeriod, 7, 3}, 20);
    // The model held by test has no recurrent state; this second one shares its module and streams
    // but has a state of 6 values, which must be passed along already in the first run.
    NeuralVocoderModel model;
    InitializeModel(model, test.module, {8, 2, 1, kPeriod, 7, 3}, 6);
    BasicNeuralVocoder vocoder(model, test.streams.logF0, test.streams.continuousLogF0, test.streams.melCepstrum,
                               test.streams.band, test.streams.alpha, &test.streams.latent, 2, 1, 1);
    ASSERT_TRUE(vocoder.Open());
    std::vector<double> buffer(kPeriod);
    VectorParameterWrapper<double> out(buffer.data(), kPeriod);
    ASSERT_EQ(vocoder.Read(1, out), 1u);
    ASSERT_EQ(test.module.runs.size(), 1u);
    EXPECT_EQ(test.module.runs[0].recurrentSize, 6u);
}

TEST(BasicNeuralVocoderFrameFeatures, RowsHoldVoicingPitchSpectrumBandsLatentsAndAlpha) {
    AcousticStreams streams(6);
    BasicNeuralVocoder::FrameFeatureGenerator frames(streams.logF0, streams.continuousLogF0, streams.melCepstrum,
                                                     streams.band, streams.alpha, &streams.latent, 2, 1, 1);
    ASSERT_EQ(frames.GetDimension(), AcousticStreams::kFrameDimension);
    ASSERT_TRUE(frames.Open());
    std::vector<double> rows(6 * 7);
    VectorParameterWrapper<double> out(rows.data(), 7);
    ASSERT_EQ(frames.Read(6, out), 6u);
    for (uint64_t f = 0; f < 6; ++f)
        EXPECT_EQ(std::vector<double>(rows.begin() + f * 7, rows.begin() + (f + 1) * 7), AcousticStreams::FrameRow(f));
    // A shorter source ends the rows and the others are put back beside it.
    EXPECT_EQ(frames.Seek(2, FROM_BEGIN), 2);
    // Alpha now ends after frame 3. Reading 6 from frame 2 gives frames 2 and 3, and the other
    // sources must stand at 4 beside it, even though they could deliver up to frame 5.
    streams.alpha.GetFrames().Resize(4, 1);
    EXPECT_EQ(frames.Read(6, out), 2u);
    EXPECT_EQ(streams.melCepstrum.GetPosition(), 4u);
    EXPECT_EQ(streams.logF0.GetPosition(), 4u);

    BasicNeuralVocoder::FrameFeatureGenerator withoutLatent(streams.logF0, streams.continuousLogF0, streams.melCepstrum,
                                                            streams.band, streams.alpha, nullptr, 2, 1, 9);
    // With no latent source its stated width of 9 is ignored: 1 + 1 + 2 + 1 + 1 = 6.
    EXPECT_EQ(withoutLatent.GetDimension(), 6u);
}

TEST(BasicNeuralVocoderFrameFeatures, ASourceThatCannotFollowNamesItself) {
    // The two lists differ in one entry: the continuous pitch is spelled with a space when Read
    // fails and with an underscore when Seek fails. Both messages name Seek().
    const char* const readNames[] = {"lf0", "continuous lf0", "mgc", "bap", "alpha", "latent variable"};
    const char* const seekNames[] = {"lf0", "continuous_lf0", "mgc", "bap", "alpha", "latent variable"};
    for (size_t stuck = 0; stuck < 6; ++stuck) {
        AcousticStreams streams(8);
        const std::array<MatrixParameterReader<double>*, 6> sources = {&streams.logF0,       &streams.continuousLogF0,
                                                                       &streams.melCepstrum, &streams.band,
                                                                       &streams.alpha,       &streams.latent};
        SeekLimitedReader limited(sources[stuck]->GetFrames(), 3);
        std::array<IRandomAccessParameter<double>*, 6> nodes;
        // The array follows the order of the constructor's arguments, so stuck picks the one
        // source that is limited while the other five work as usual.
        for (size_t i = 0; i < 6; ++i) nodes[i] = i == stuck ? &limited : sources[i];
        BasicNeuralVocoder::FrameFeatureGenerator frames(*nodes[0], *nodes[1], *nodes[2], *nodes[3], *nodes[4],
                                                         nodes[5], 2, 1, 1);
        ASSERT_TRUE(frames.Open());
        std::vector<double> rows(5 * 7);
        VectorParameterWrapper<double> out(rows.data(), 7);
        EXPECT_EQ(ErrorOf([&] { frames.Read(5, out); }),
                  std::string("FrameFeatureGenerator::Seek() Failed to seek ") + readNames[stuck] + " generator.");
        EXPECT_EQ(ErrorOf([&] { frames.Seek(6, FROM_BEGIN); }),
                  std::string("FrameFeatureGenerator::Seek() Failed to seek ") + seekNames[stuck] + " generator.");
    }
}

TEST(BasicNeuralVocoderSampleFeatures, NoiseSineAndOneWhereVoicedNoiseAloneWhereNot) {
    const std::vector<double> lf0 = {std::log(200.0), NoValue, std::log(300.0), std::log(330.0)};
    const std::vector<double> features = SampleFeaturesOf(lf0);
    ASSERT_EQ(features.size(), 4 * kSampleRow);

    // Frame 0 is followed by an unvoiced frame and frame 3 by nothing: their
    // pitch stays put. Frame 2 glides towards frame 3's.
    const double slopes[] = {0.0, 0.0, (330.0 - 300.0) / kPeriod, 0.0};
    GaussianRandomGenerator noise;
    double phase = 0.0;
    for (uint64_t f = 0; f < 4; ++f) {
        for (uint64_t l = 0; l < kPeriod; ++l) {
            const double* sample = features.data() + f * kSampleRow + l * 3;
            // Noise is drawn for unvoiced samples too, so the two generators stay in step only if
            // Next is called once for each sample.
            EXPECT_EQ(sample[0], noise.Next()) << f << "," << l;
            if (lf0[f] == NoValue) {
                EXPECT_EQ(sample[1], 0.0);
                EXPECT_EQ(sample[2], 0.0);
                continue;
            }
            EXPECT_NEAR(sample[1], std::sin(phase), 1e-12) << f << "," << l;
            EXPECT_EQ(sample[2], 1.0);
            // The phase moves on after the sample, so the first voiced sample has sine 0, and
            // unvoiced samples leave it where it was. Frame 2 runs through 300, 307.5, 315 and
            // 322.5 Hz, which leads to 330 at the start of frame 3.
            phase += (std::exp(lf0[f]) + l * slopes[f]) * kStep;
        }
    }
}

// The phase is taken in closed form a frame at a time. Over a minute of a
// gliding voice (a phase past 10^5) and with frames of odd length the sine
// stays within 2e-9 of the sine of the phase summed sample by sample in
// extended precision, closer than the same sum in doubles comes (its
// roundings at such phases stray by about 1e-8); the noise is the same.
TEST(BasicNeuralVocoderSampleFeatures, SineFollowsTheExactPhaseOverALongGlide) {
    for (const uint64_t period : {uint64_t{240}, uint64_t{241}}) {
        const uint64_t frames = 48000 * 60 / period;
        Matrix<double> pitch(frames, 1);
        for (uint64_t f = 0; f < frames; ++f)
            pitch(f, 0) = f % 50 < 45 ? std::log(300.0 + 200.0 * std::sin(0.01 * f)) : NoValue;
        MatrixParameterReader<double> logF0(pitch);
        BasicNeuralVocoder::SampleFeatureGenerator generator(logF0, period, 48000);
        ASSERT_TRUE(generator.Open());
        const uint64_t row = period * 3;
        std::vector<double> features(frames * row);
        VectorParameterWrapper<double> out(features.data(), row);
        ASSERT_EQ(generator.Read(frames, out), frames);

        GaussianRandomGenerator noise;
        // Both sums take the same steps in double and differ only in the width of the running
        // total. The last check needs long double to be wider than double, otherwise summed would
        // equal exact and worstSummed would be 0.
        long double exact = 0.0L;
        double summed = 0.0, worst = 0.0, worstSummed = 0.0;
        for (uint64_t f = 0; f < frames; ++f) {
            const bool voiced = pitch(f, 0) != NoValue;
            const double f0 = voiced ? std::exp(pitch(f, 0)) : 0.0;
            const double next = f + 1 < frames ? pitch(f + 1, 0) : pitch(f, 0);
            const double slope = voiced && next != NoValue ? (std::exp(next) - f0) / period : 0.0;
            for (uint64_t l = 0; l < period; ++l) {
                const double* sample = features.data() + f * row + l * 3;
                ASSERT_EQ(sample[0], noise.Next());
                ASSERT_EQ(sample[2], voiced ? 1.0 : 0.0);
                if (!voiced) continue;
                const double expected = static_cast<double>(std::sin(exact));
                worst = std::max(worst, std::fabs(sample[1] - expected));
                worstSummed = std::max(worstSummed, std::fabs(std::sin(summed) - expected));
                const double step = (f0 + l * slope) * kStep;
                exact += static_cast<long double>(step);
                summed += step;
            }
        }
        EXPECT_GT(summed, 1e5);
        EXPECT_LE(worst, 2e-9) << "frame length " << period;
        EXPECT_LT(worst, worstSummed) << "frame length " << period;
    }
}

// Pitches far beyond any voice's, or not numbers, give the library's sine of
// the phase summed sample by sample, to the bit.
TEST(BasicNeuralVocoderSampleFeatures, AbsurdPitchesTakeTheLibrarySine) {
    const std::vector<double> lf0 = {std::log(300.0), std::log(1e15), std::nan(""), std::log(300.0)};
    const std::vector<double> features = SampleFeaturesOf(lf0);
    ASSERT_EQ(features.size(), 4 * kSampleRow);
    double phase = 0.0;
    for (uint64_t f = 0; f < 4; ++f) {
        const double f0 = std::exp(lf0[f]);
        // The slope of frame 1 is NaN because the next pitch is, and even 0 * NaN is NaN. The
        // phase is therefore still finite for the first sample of frame 1 and NaN from the second
        // on.
        const double slope = f + 1 < 4 ? (std::exp(lf0[f + 1]) - f0) / kPeriod : 0.0;
        for (uint64_t l = 0; l < kPeriod; ++l) {
            const double sine = features[f * kSampleRow + l * 3 + 1];
            if (f == 1 || f == 2) {
                const double expected = std::sin(phase);
                // NaN equals nothing, itself included, so it is matched by isnan and only numbers
                // are compared by value.
                EXPECT_EQ(std::isnan(sine), std::isnan(expected)) << f << "," << l;
                if (!std::isnan(expected)) {
                    EXPECT_EQ(sine, expected) << f << "," << l;
                }
            }
            phase += (f0 + l * slope) * kStep;
        }
    }
}

TEST(BasicNeuralVocoderSampleFeatures, PiecesMatchOneGoAndAFarSeekStartsAfresh) {
    const std::vector<double> whole = SampleFeaturesInOneGo(12);
    AcousticStreams streams(12);
    BasicNeuralVocoder::SampleFeatureGenerator generator(streams.logF0, kPeriod, 48000);
    ASSERT_TRUE(generator.Open());
    std::vector<double> piece(kSampleRow);
    VectorParameterWrapper<double> out(piece.data(), kSampleRow);
    // A voiced frame glides towards the next one's pitch, so reading one frame at a time must
    // still look one ahead to match the whole.
    for (uint64_t f = 0; f < 12; ++f) {
        ASSERT_EQ(generator.Read(1, out), 1u);
        EXPECT_EQ(piece, std::vector<double>(whole.begin() + f * kSampleRow, whole.begin() + (f + 1) * kSampleRow));
    }
    EXPECT_EQ(generator.Read(1, out), 0u);

    // Frame 11 was computed last, so it can be read again as it was.
    EXPECT_EQ(generator.Seek(11, FROM_BEGIN), 11);
    ASSERT_EQ(generator.Read(1, out), 1u);
    EXPECT_EQ(piece, std::vector<double>(whole.end() - kSampleRow, whole.end()));

    // Frame 0 is gone: it is computed again from a fresh phase and noise.
    EXPECT_EQ(generator.Seek(0, FROM_BEGIN), 0);
    ASSERT_EQ(generator.Read(1, out), 1u);
    EXPECT_EQ(piece, std::vector<double>(whole.begin(), whole.begin() + kSampleRow));
}
