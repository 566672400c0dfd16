/*
 * Checks four nodes that rework or keep a stream of log pitch: VibratoAdder, PitchTuner,
 * TunelessController and PastParameterCache. The tests feed matrices through
 * MatrixParameterReader, pull the node block by block until a read gives nothing, and compare with
 * worked formulas or with reads cut to another size. Comparisons between block sizes are exact, so
 * a result must not depend on how reads are cut. Nodes take pointers to their inputs, which have
 * to outlive them, and the label reaches a node through the LabelHolder given to its pitch reader.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/labels/LabelContextExtractor.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/PastParameterCache.h"
#include "engine/synthesizer/PitchTuner.h"
#include "engine/synthesizer/TunelessController.h"
#include "engine/synthesizer/VibratoAdder.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/NodeTestFixtures.h"
#include "engine/synthesizer/tests/TestErrors.h"

using namespace nwsinger2;
using nwsinger2::testing::ContextLabel;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::MakeMatrix;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::StateTiming;

namespace {

const double kA4 = std::log(440.0);
// One cent in natural-log pitch: a semitone is ln 2 / 12 = 0.057762, and a cent is a hundredth of
// it.
constexpr double kCent = 0.05776226504666211 * 0.01;
constexpr double kPi = 3.141592653589793;

// Reads from the node's current position and neither opens nor rewinds it, so callers seek back
// before reading again. The loop ends at an empty read, not at a short one: 200 frames in blocks
// of 7 come as 28 full blocks, one of 4 and one of 0.
std::vector<double> ReadPitchColumn(IRandomAccessParameter<double>& node, uint64_t readSize, uint64_t dimension = 1,
                               uint64_t column = 0) {
    std::vector<double> values;
    for (;;) {
        GeneratedParameters<double> block(readSize, dimension);
        const uint64_t n = node.Read(readSize, block);
        for (uint64_t i = 0; i < n; ++i) values.push_back(block.GetVector(i)[column]);
        if (n == 0) return values;
    }
}

Matrix<double> PitchColumn(const std::vector<double>& values) {
    Matrix<double> matrix(values.size(), 1);
    for (uint64_t f = 0; f < values.size(); ++f) matrix(f, 0) = values[f];
    return matrix;
}

// A vibrato stream of the given depth and rate from frame `from` on.
Matrix<double> Vibrato(uint64_t frames, double depth, double rate, uint64_t from = 0) {
    // Column 0 is the depth in cents, column 1 the rate in Hz; NoValue in them means no vibrato at
    // that frame.
    Matrix<double> matrix(frames, 2);
    for (uint64_t f = 0; f < frames; ++f) {
        matrix(f, 0) = f < from ? NoValue : depth;
        matrix(f, 1) = f < from ? NoValue : rate;
    }
    return matrix;
}

// Builds a new adder for each call, so no shape cached by an earlier call leaks into a comparison.
// Frames last 5 ms: a 5 Hz vibrato advances 0.025 of a cycle a frame and repeats after 40.
std::vector<double> Sing(const std::vector<double>& logF0, const Matrix<double>& vibrato, uint64_t readSize) {
    MatrixParameterReader<double> pitch(PitchColumn(logF0));
    MatrixParameterReader<double> vib(vibrato);
    VibratoAdder adder(&pitch, &vib, 0.005);
    // A fatal ASSERT returns without a value, so it compiles only in functions returning void.
    EXPECT_TRUE(adder.Open());
    return ReadPitchColumn(adder, readSize);
}

// An extractor that has been given a context. With a default-constructed one, PitchTuner leaves
// the pitch alone and TunelessController throws on Read.
LabelContextExtractor FirstPitchContext() {
    LabelContextExtractor extractor;
    extractor.Set(0, "x");
    return extractor;
}

}  // namespace

// Half of the 40-frame period is 20 frames, hence envelope steps of 0.05. Vibrato starts at frame
// 10, which already counts as step k = 1, so step k is found at index 9 + k.
TEST(VibratoAdder, FadesInOverHalfAPeriodAndOutAtTheEnd) {
    const std::vector<double> values = Sing(std::vector<double>(200, kA4), Vibrato(200, 100.0, 5.0, 10), 7);
    ASSERT_EQ(values.size(), 200u);
    for (int f = 0; f < 10; ++f) EXPECT_EQ(values[f], kA4);
    // The envelope rises by 0.05 a frame and the phase by 5 Hz a frame.
    for (int k = 1; k <= 60; ++k) {
        const double expected = kA4 + std::sin(2 * kPi * 0.005 * 5.0 * k) * 100.0 * std::min(1.0, 0.05 * k) * kCent;
        EXPECT_NEAR(values[9 + k], expected, 1e-12) << k;
    }
    // The last frame keeps a twentieth of the depth, at the sine's trough.
    EXPECT_NEAR(values[199], kA4 - 5.0 * kCent, 1e-12);
}

TEST(VibratoAdder, HoldsDepthAndRateToTheirLimits) {
    struct Case {
        double depth, rate, limitedDepth, limitedRate;
    };
    // Depth is held to 0 to 400 cents and rate to 2 to 10 Hz. Both sides must match exactly, so
    // the limit has to act before phase and fade are worked out: {100, 15} fades in over the 10
    // frames of 10 Hz, not the 6.7 of 15 Hz.
    const std::vector<Case> cases = {{600, 5, 400, 5}, {100, 1, 100, 2}, {100, 15, 100, 10}, {-50, 5, 0, 5}};
    for (const Case& c : cases) {
        const std::vector<double> pitch(120, kA4);
        EXPECT_EQ(Sing(pitch, Vibrato(120, c.depth, c.rate), 16),
                  Sing(pitch, Vibrato(120, c.limitedDepth, c.limitedRate), 16))
            << c.depth << " " << c.rate;
    }
}

// Either input can break the vibrato: frame 50 lacks a pitch and comes out unvoiced, while frame
// 100 lacks only the rate and keeps its plain pitch. After both, phase and envelope start anew.
TEST(VibratoAdder, AnUnvoicedFrameEndsTheStretchAndTheNextFadesInAgain) {
    std::vector<double> pitch(160, kA4);
    pitch[50] = NoValue;
    Matrix<double> vibrato = Vibrato(160, 100.0, 5.0);
    vibrato(100, 1) = NoValue;
    const std::vector<double> values = Sing(pitch, vibrato, 13);
    EXPECT_EQ(values[50], NoValue);
    EXPECT_EQ(values[100], kA4);
    for (int after : {50, 100}) {
        EXPECT_NEAR(values[after + 1], kA4 + std::sin(2 * kPi * 0.005 * 5.0) * 100.0 * 0.05 * kCent, 1e-12);
    }
    // Just before the break the fade-out leaves a twentieth of the depth.
    EXPECT_NEAR(values[49], kA4 + std::sin(2 * kPi * 0.005 * 5.0 * 49) * 100.0 * 0.05 * kCent, 1e-12);
}

// Seeking alone does not work the vibrato out again: after a change to the vibrato input, call
// ReleaseCache and then seek back.
TEST(VibratoAdder, KeepsItsShapeUntilReleasedAndChecksTheBlock) {
    MatrixParameterReader<double> pitch(PitchColumn(std::vector<double>(100, kA4)));
    MatrixParameterReader<double> vib(Vibrato(100, 100.0, 5.0));
    VibratoAdder adder(&pitch, &vib, 0.005);
    ASSERT_TRUE(adder.Open());
    const std::vector<double> first = ReadPitchColumn(adder, 30);
    // A changed vibrato is heard only after the cache is released.
    vib.GetFrames()(40, 1) = 8.0;
    adder.Seek(0, FROM_BEGIN);
    EXPECT_EQ(ReadPitchColumn(adder, 30), first);
    adder.ReleaseCache();
    adder.Seek(0, FROM_BEGIN);
    EXPECT_NE(ReadPitchColumn(adder, 30), first);

    GeneratedParameters<double> wide(1, 2);
    EXPECT_EQ(ErrorOf([&] { adder.Read(1, wide); }), "VibratoAdder::Read() Dimension of parameters is wrong.");
}

TEST(VibratoAdder, EndsWhereTheShorterInputEnds) {
    MatrixParameterReader<double> pitch(PitchColumn(std::vector<double>(30, kA4)));
    MatrixParameterReader<double> vib(Vibrato(20, 100.0, 5.0));
    VibratoAdder adder(&pitch, &vib, 0.005);
    ASSERT_TRUE(adder.Open());
    // Blocks of 8 give 8, 8 and 4 frames, and the position stops at 20 although the pitch has 10
    // more.
    EXPECT_EQ(ReadPitchColumn(adder, 8).size(), 20u);
    EXPECT_EQ(adder.GetPosition(), 20u);
}

// A steady note with vibrato read frame by frame, as the vocoder reads it:
// after the fade-in the period and the peak depth are those asked for.
TEST(VibratoAdder, SoundsAtTheAskedRateAndDepth) {
    struct Case {
        double rate, depth;
    };
    for (const Case c : {Case{5.0, 100.0}, Case{6.5, 50.0}, Case{3.0, 200.0}, Case{9.0, 30.0}}) {
        const uint64_t frames = 1200;
        const std::vector<double> values = Sing(std::vector<double>(frames, kA4), Vibrato(frames, c.depth, c.rate), 1);
        ASSERT_EQ(values.size(), frames);
        std::vector<double> cents(frames);
        for (uint64_t f = 0; f < frames; ++f) cents[f] = (values[f] - kA4) / kCent;

        // Upward zero crossings, placed between frames by linear interpolation.
        std::vector<double> crossings;
        double peak = 0.0;
        // Frames 200 to 999 leave out both fades. Even at 3 Hz, with a period of 66.7 frames, a
        // fade takes only about 34.
        for (uint64_t f = 200; f < 1000; ++f) {
            peak = std::max(peak, std::abs(cents[f]));
            if (cents[f - 1] < 0.0 && cents[f] >= 0.0) {
                // Going from -3 to 1 cents gives -3 / (-3 - 1) = 0.75, three quarters of the way
                // from frame f - 1 to f. The divisor is never zero, since the condition makes the
                // earlier value negative and the later one not.
                crossings.push_back(static_cast<double>(f - 1) + cents[f - 1] / (cents[f - 1] - cents[f]));
            }
        }
        ASSERT_GE(crossings.size(), 3u);
        const double period = 1.0 / (c.rate * 0.005);
        for (size_t i = 1; i < crossings.size(); ++i) {
            EXPECT_NEAR(crossings[i] - crossings[i - 1], period, 1.0) << c.rate;
        }
        EXPECT_NEAR(peak, c.depth, 1.0) << c.rate;
    }
}

namespace {

// Phonemes "A4" (4 frames) and "xx" (3), then two frames past the timing.
struct TunerRig {
    // The holder gets the address of this rig's own label, so a copied rig would still point to
    // the label of the original.
    TunerRig() : label(ContextLabel::OfNames({"A4", "xx"})), timing(StateTiming::OfPhonemes({4, 3})) {
        holder.SetLabel(&label);
    }
    ContextLabel label;
    StateTiming timing;
    LabelHolder holder;
};

}  // namespace

TEST(PitchTuner, ScalesTheDistanceFromTheNote) {
    TunerRig rig;
    const double high = kA4 + 0.2;
    MatrixParameterReader<double> source(
        PitchColumn({high, NoValue, kA4 - 0.4, high, high, high, high, high, high}), &rig.holder);
    PitchTuner tuner(&source, &rig.timing, FirstPitchContext());
    ASSERT_TRUE(tuner.SetReproducibility(0.5));
    ASSERT_TRUE(tuner.Open());
    const std::vector<double> values = ReadPitchColumn(tuner, 9);
    // Frames 0 to 3 belong to A4 and become note + 0.5 × (pitch - note): +0.2 gives +0.1 and -0.4
    // gives -0.2, while the unvoiced frame stays unvoiced. The frames of "xx" and the two past the
    // timing keep the sung pitch.
    const std::vector<double> expected = {kA4 + 0.1, NoValue, kA4 - 0.2, kA4 + 0.1, high, high, high, high, high};
    ASSERT_EQ(values.size(), expected.size());
    for (size_t f = 0; f < expected.size(); ++f) EXPECT_NEAR(values[f], expected[f], 1e-12) << f;
}

TEST(PitchTuner, RefusesReproducibilityOutsideZeroToOne) {
    TunerRig rig;
    MatrixParameterReader<double> source(PitchColumn({kA4}), &rig.holder);
    PitchTuner tuner(&source, &rig.timing, FirstPitchContext());
    // NaN fails every ordered comparison, so a check written as r < 0 || r > 1 would let it
    // through. A refused value leaves the earlier one in force, here the initial 1.0.
    for (double bad : {1.5, -0.1, std::nan("")}) {
        EXPECT_FALSE(tuner.SetReproducibility(bad));
        EXPECT_EQ(tuner.GetReproducibility(), 1.0);
    }
    EXPECT_TRUE(tuner.SetReproducibility(0.0));
}

TEST(PitchTuner, PassesThroughWithoutExtractorAndChecksTheColumn) {
    TunerRig rig;
    MatrixParameterReader<double> source(PitchColumn({kA4 + 1.0}), &rig.holder);
    PitchTuner tuner(&source, &rig.timing, LabelContextExtractor());
    // Reproducibility 0 would put the frame on the note, so the unmoved A4 + 1 shows that the
    // tuner did not touch it.
    tuner.SetReproducibility(0.0);
    EXPECT_EQ(ReadPitchColumn(tuner, 1), std::vector<double>{kA4 + 1.0});

    MatrixParameterReader<double> empty(Matrix<double>(1, 0), &rig.holder);
    PitchTuner narrow(&empty, &rig.timing, FirstPitchContext());
    GeneratedParameters<double> block(1, 0);
    EXPECT_EQ(ErrorOf([&] { narrow.Read(1, block); }), "PitchTuner::Read() Dimension of parameters is wrong.");
}

namespace {

// Members are built in the order of declaration and destroyed in reverse. The controller takes
// pointers to the readers and the timing, so it stands last, and the holder stands before the
// pitch reader that refers to it. The label may be set after the controller is built, because it
// is looked up later.
struct TunelessRig {
    TunelessRig(const std::vector<std::string>& notes, const std::vector<uint32_t>& lengths,
                const std::vector<double>& pitchValues, const std::vector<double>& weights)
        : label(ContextLabel::OfNames(notes)), timing(StateTiming::OfPhonemes(lengths)),
          pitch(PitchColumn(pitchValues), &holder), weight(PitchColumn(weights)),
          controller(&pitch, &weight, &timing, FirstPitchContext(), 1, 0) {
        holder.SetLabel(&label);
    }
    ContextLabel label;
    StateTiming timing;
    LabelHolder holder;
    MatrixParameterReader<double> pitch;
    MatrixParameterReader<double> weight;
    TunelessController controller;
};

std::vector<double> Wavy(uint64_t frames) {
    std::vector<double> values(frames);
    for (uint64_t f = 0; f < frames; ++f) values[f] = kA4 + 0.05 * std::sin(0.3 * static_cast<double>(f));
    return values;
}

}  // namespace

// Weight 0 must return the input exactly, the unvoiced frame 10 included. With weight 1 the output
// is the note itself, log(880), although the sung wave lies an octave lower around A4.
TEST(TunelessController, WeightZeroKeepsAndWeightOneSetsTheNote) {
    std::vector<double> pitch = Wavy(60);
    pitch[10] = NoValue;
    std::vector<double> weights(60, 0.0);
    std::fill(weights.begin() + 30, weights.end(), 1.0);
    TunelessRig rig({"A5"}, {60}, pitch, weights);
    ASSERT_TRUE(rig.controller.Open());
    const std::vector<double> values = ReadPitchColumn(rig.controller, 25);
    ASSERT_EQ(values.size(), 60u);
    for (int f = 0; f < 30; ++f) EXPECT_EQ(values[f], pitch[f]) << f;
    for (int f = 30; f < 60; ++f) EXPECT_NEAR(values[f], std::log(880.0), 1e-12) << f;

    // Weight 1 also voices an unvoiced frame.
    TunelessRig unvoiced({"A4"}, {5}, {kA4, NoValue, kA4, kA4, kA4}, std::vector<double>(5, 1.0));
    ASSERT_TRUE(unvoiced.controller.Open());
    EXPECT_NEAR(ReadPitchColumn(unvoiced.controller, 5)[1], kA4, 1e-12);
}

TEST(TunelessController, SteadyPitchIsDrawnByTheScaledWeight) {
    const double sung = kA4 + 0.1;
    TunelessRig rig({"A4"}, {80}, std::vector<double>(80, sung), std::vector<double>(80, 0.5));
    ASSERT_TRUE(rig.controller.Open());
    // The weight is not used as it stands: 0.5 becomes 0.2 × 9.21034 × 0.5 = 0.921034, so a pitch
    // 0.1 above the note ends 0.0079 above it.
    const double lambda = -0.2 * std::log(0.0001) * 0.5;
    EXPECT_NEAR(lambda, 0.921034, 1e-6);
    for (double value : ReadPitchColumn(rig.controller, 9)) EXPECT_NEAR(value, sung + lambda * (kA4 - sung), 1e-12);
}

TEST(TunelessController, AnUnvoicedFrameNearbyStopsThePull) {
    std::vector<double> pitch(80, kA4 + 0.1);
    pitch[40] = NoValue;
    TunelessRig rig({"A4"}, {80}, pitch, std::vector<double>(80, 0.5));
    ASSERT_TRUE(rig.controller.Open());
    const std::vector<double> values = ReadPitchColumn(rig.controller, 80);
    // Frames 21-60 see the unvoiced frame within their window (20 frames
    // before, the frame, 19 after).
    for (int f = 21; f <= 60; ++f) EXPECT_EQ(values[f], pitch[f]) << f;
    // These two lie just outside: the window of frame 20 is 0 to 39, and that of frame 61 begins
    // at 41.
    EXPECT_NE(values[20], pitch[20]);
    EXPECT_NE(values[61], pitch[61]);
}

TEST(TunelessController, ReadsOfAnySizeAgreeWithOneRead) {
    const uint64_t frames = 150;
    std::vector<double> weights(frames);
    for (uint64_t f = 0; f < frames; ++f) weights[f] = (f % 7) / 6.0;
    TunelessRig whole({"A4", "xx", "Bb4"}, {60, 30, 60}, Wavy(frames), weights);
    ASSERT_TRUE(whole.controller.Open());
    const std::vector<double> expected = ReadPitchColumn(whole.controller, frames + 10);
    ASSERT_EQ(expected.size(), frames);
    // The controller must find the same 40-frame window around a frame wherever a block ends; with
    // reads of one frame, nearly all of the window lies outside the block.
    for (uint64_t readSize : {1, 7, 33}) {
        TunelessRig rig({"A4", "xx", "Bb4"}, {60, 30, 60}, Wavy(frames), weights);
        ASSERT_TRUE(rig.controller.Open());
        EXPECT_EQ(ReadPitchColumn(rig.controller, readSize), expected) << readSize;
    }
    // The rest passes through.
    const std::vector<double> wavy = Wavy(frames);
    for (uint64_t f = 60; f < 90; ++f) EXPECT_EQ(expected[f], wavy[f]);
}

TEST(TunelessController, FramesPastTheTimingPassThrough) {
    TunelessRig rig({"A4"}, {3}, std::vector<double>(6, kA4 + 0.3), std::vector<double>(6, 1.0));
    ASSERT_TRUE(rig.controller.Open());
    const std::vector<double> values = ReadPitchColumn(rig.controller, 6);
    EXPECT_EQ(values, (std::vector<double>{kA4, kA4, kA4, kA4 + 0.3, kA4 + 0.3, kA4 + 0.3}));
}

TEST(TunelessController, ReportsItsErrors) {
    // Three pitch frames but two weights: a weight stream that ends early is an error here,
    // whereas VibratoAdder simply ends with its shorter input.
    TunelessRig rig({"A4"}, {3}, std::vector<double>(3, kA4), std::vector<double>(2, 1.0));
    ASSERT_TRUE(rig.controller.Open());
    GeneratedParameters<double> block(3, 1);
    EXPECT_EQ(ErrorOf([&] { rig.controller.Read(3, block); }), "Failed to read weight in tuneless controller.");

    rig.holder.SetLabel(nullptr);
    EXPECT_EQ(ErrorOf([&] { rig.controller.GetLabel(); }), "TunelessController::GetLabel() Label is nullptr.");

    LabelHolder holder;
    MatrixParameterReader<double> pitch(PitchColumn({kA4}), &holder);
    MatrixParameterReader<double> weight(PitchColumn({1.0}));
    StateTiming timing = StateTiming::OfPhonemes({1});
    TunelessController invalid(&pitch, &weight, &timing, LabelContextExtractor(), 1, 0);
    GeneratedParameters<double> one(1, 1);
    EXPECT_EQ(ErrorOf([&] { invalid.Read(1, one); }), "Tone extractor in tuneless controller is invalid.");

    // When the weight fails to open, Open must close the pitch reader again, or it would stay open
    // after a failed start.
    weight.openResult = false;
    EXPECT_FALSE(invalid.Open());
    EXPECT_EQ(pitch.closes, 1);
}

TEST(PastParameterCache, KeepsTheLastFramesBeforeThePosition) {
    MatrixParameterReader<double> source(MakeMatrix<double>({{0}, {1}, {2}, {3}, {4}, {5}, {6}}));
    PastParameterCache cache(&source, 1, 3);
    ASSERT_TRUE(cache.Open());
    EXPECT_EQ(ReadPitchColumn(cache, 5).size(), 7u);
    ASSERT_EQ(cache.Seek(0, FROM_BEGIN), 0);
    GeneratedParameters<double> block(5, 1);
    ASSERT_EQ(cache.Read(5, block), 5u);
    // Of frames 0 to 4 just read, the three kept are 2, 3 and 4; the end is exclusive. A frame
    // already dropped gives nullptr, so callers have to check.
    EXPECT_EQ(cache.GetCacheBegin(), 2u);
    EXPECT_EQ(cache.GetCacheEnd(), 5u);
    EXPECT_EQ(cache.GetVector(1), nullptr);
    ASSERT_NE(cache.GetVector(2), nullptr);
    EXPECT_EQ(*cache.GetVector(4), 4.0);

    const int reads = source.reads;
    cache.Seek(3, FROM_BEGIN);
    GeneratedParameters<double> two(2, 1);
    ASSERT_EQ(cache.Read(2, two), 2u);
    EXPECT_EQ(source.reads, reads);
    EXPECT_EQ(two.GetVector(1)[0], 4.0);

    GeneratedParameters<double> wide(1, 2);
    EXPECT_EQ(ErrorOf([&] { cache.Read(1, wide); }), "PastParameterCache() Parameter vector length is not expected.");
}

// A changing rate and depth with unvoiced frames between: reads of any size,
// and reads after a seek back, give what one read gives.
TEST(VibratoAdder, ReadsOfAnySizeAgree) {
    const uint64_t frames = 300;
    std::vector<double> pitch(frames);
    Matrix<double> vibrato(frames, 2);
    for (uint64_t f = 0; f < frames; ++f) {
        pitch[f] = f % 97 < 5 ? NoValue : kA4 + 0.001 * static_cast<double>(f);
        vibrato(f, 0) = f % 61 == 7 ? NoValue : 20.0 + static_cast<double>(f % 50);
        vibrato(f, 1) = 3.0 + static_cast<double>(f % 13) * 0.5;
    }
    const std::vector<double> expected = Sing(pitch, vibrato, frames + 1);
    ASSERT_EQ(expected.size(), frames);
    for (uint64_t readSize : {1, 4, 33}) EXPECT_EQ(Sing(pitch, vibrato, readSize), expected) << readSize;

    MatrixParameterReader<double> source(PitchColumn(pitch));
    MatrixParameterReader<double> vib(vibrato);
    VibratoAdder adder(&source, &vib, 0.005);
    ASSERT_TRUE(adder.Open());
    // Frame 150 lies in the stretch that begins at 130, after the missing depth at 129. An adder
    // sought straight there still needs the phase and envelope built up since 130, and must reach
    // the same doubles as a read from the start.
    ASSERT_EQ(adder.Seek(150, FROM_BEGIN), 150);
    const std::vector<double> tail = ReadPitchColumn(adder, 40);
    EXPECT_EQ(tail, std::vector<double>(expected.begin() + 150, expected.end()));
}

// A song far longer than the shape the adder keeps behind its latest run:
// read again from the start after the end, every frame sings the same.
TEST(VibratoAdder, ALongSongReadAgainFromTheStartSingsTheSame) {
    const uint64_t frames = 12000;
    std::vector<double> pitch(frames);
    Matrix<double> vibrato(frames, 2);
    for (uint64_t f = 0; f < frames; ++f) {
        pitch[f] = f % 331 < 7 ? NoValue : kA4 + 0.0001 * static_cast<double>(f % 1000);
        vibrato(f, 0) = 30.0 + static_cast<double>(f % 70);
        vibrato(f, 1) = 4.0 + static_cast<double>(f % 11) * 0.4;
    }
    MatrixParameterReader<double> source(PitchColumn(pitch));
    MatrixParameterReader<double> vib(vibrato);
    VibratoAdder adder(&source, &vib, 0.005);
    ASSERT_TRUE(adder.Open());
    const std::vector<double> first = ReadPitchColumn(adder, 100);
    ASSERT_EQ(first.size(), frames);
    ASSERT_EQ(adder.Seek(0, FROM_BEGIN), 0);
    EXPECT_EQ(ReadPitchColumn(adder, 77), first);
    // Frame 5000 is 28 frames into the stretch that starts at 4972 (15 × 331 + 7), so its phase
    // depends on the rates of frames before the seek target.
    ASSERT_EQ(adder.Seek(5000, FROM_BEGIN), 5000);
    EXPECT_EQ(ReadPitchColumn(adder, 50), std::vector<double>(first.begin() + 5000, first.end()));
}
