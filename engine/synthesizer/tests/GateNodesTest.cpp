/*
 * Checks nodes whose output depends on thresholds or on neighbouring frames: a compressor, a noise
 * gate with ramps, a buffer with side rows around a center block, and a median filter on voicing.
 * For the gate and the filter, plain reference functions compute the expected result over the
 * whole stream at once. The nodes are then read in several block sizes, and for the filter also
 * from a later start, and must give the same values. A difference there points to context lost at
 * a block edge.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/core/StreamInterfaces.h"
#include "engine/labels/LabelContextExtractor.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/NoiseGate.h"
#include "engine/synthesizer/ParameterCompressor.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/ParametersWithSideBuffer.h"
#include "engine/synthesizer/VuvMedianFilter.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/NodeTestFixtures.h"
#include "engine/synthesizer/tests/TestErrors.h"

using namespace nwsinger2;
using nwsinger2::testing::ContextLabel;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::Frames;
using nwsinger2::testing::MakeMatrix;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::ReadFrames;
using nwsinger2::testing::StateTiming;

namespace {

// Reads the whole stream in reads of the given size, first value of each frame.
std::vector<double> ReadGated(IRandomAccessParameter<double>& node, uint64_t readSize, uint64_t dimension,
                            uint64_t column = 0) {
    std::vector<double> values;
    // Reads until a read returns no frames, so the node must come to an end; a block shorter than
    // readSize does not stop the loop.
    for (Frames frames; !(frames = ReadFrames(node, readSize, dimension)).empty();) {
        for (const auto& frame : frames) values.push_back(frame[column]);
    }
    return values;
}

}  // namespace

// With threshold 0 and ratio 0.5, 4 becomes 0 + (4 - 0) * 0.5 = 2. The -2 lies below the threshold
// and NoValue is a marker, so both pass, as does column 1, which has no setting.
TEST(ParameterCompressor, CompressesPositiveValuesAboveTheThreshold) {
    MatrixParameterReader<double> source(MakeMatrix<double>({{4.0, 4.0}, {-2.0, 4.0}, {NoValue, 4.0}}));
    ParameterCompressor compressor(&source);
    compressor.SetParameters(0, 0.0, 0.0, 0.5);
    EXPECT_EQ(ReadFrames(compressor, 3, 2), (Frames{{2.0, 4.0}, {-2.0, 4.0}, {NoValue, 4.0}}));
}

TEST(ParameterCompressor, ShiftsBeforeCompressingAndDropsSettingsThatDoNothing) {
    MatrixParameterReader<double> source(MakeMatrix<double>({{1.0, 10.0}}));
    ParameterCompressor compressor(&source);
    // The arguments after the column are threshold, shift and ratio. The shift comes first: 10 + 2
    // = 12, then 4 + (12 - 4) * 0.25 = 6.
    compressor.SetParameters(1, 4.0, 2.0, 0.25);
    EXPECT_EQ(ReadFrames(compressor, 1, 2), (Frames{{1.0, 4.0 + (12.0 - 4.0) * 0.25}}));
    // Shift 0 with ratio 1 changes nothing whatever the threshold, so column 3 does not lengthen
    // the list, which stays at columns 0 and 1. Making column 1 neutral too leaves no working
    // setting, and the list becomes empty instead of keeping idle entries.
    compressor.SetParameters(3, 9.0, 0.0, 1.0);
    EXPECT_EQ(compressor.GetSettings().size(), 2u);
    compressor.SetParameters(1, 4.0, 0.0, 1.0);
    EXPECT_TRUE(compressor.GetSettings().empty());
}

TEST(ParameterCompressor, RefusesABlockNarrowerThanItsSettings) {
    MatrixParameterReader<double> source(MakeMatrix<double>({{1.0}}));
    ParameterCompressor compressor(&source);
    // A setting for column 1 needs blocks of at least two columns.
    compressor.SetParameters(1, 0.0, 1.0, 1.0);
    GeneratedParameters<double> block(1, 1);
    EXPECT_EQ(ErrorOf([&] { compressor.Read(1, block); }), "ParameterCompressor::Read() Given index is out of range.");
}

namespace {

// Phonemes a (30 frames), sil (60), b (30), pau (20), c (10); power 5
// everywhere but in the pause: 0 in its first half, 2 in its second.
struct NoiseGateRig {
    // The source gets the address of holder, which is declared before it and so already
    // constructed. The gate itself is given only the source, the timing and the extractor.
    NoiseGateRig()
        : label(ContextLabel::OfNames({"a", "sil", "b", "pau", "c"})),
          timing(StateTiming::OfPhonemes({30, 60, 30, 20, 10})),
          source(Power(), &holder) {
        holder.SetLabel(&label);
        extractor.Set(0, "x");
    }

    static Matrix<double> Power() {
        Matrix<double> power(150, 1);
        // Must match the phoneme lengths above: the pause covers frames 120 to 139, and its halves
        // lie on either side of the threshold 1.0 that the tests use.
        for (uint64_t f = 0; f < 150; ++f) power(f, 0) = f >= 120 && f < 130 ? 0.0 : f >= 130 && f < 140 ? 2.0 : 5.0;
        return power;
    }

    ContextLabel label;
    StateTiming timing;
    LabelHolder holder;
    LabelContextExtractor extractor;
    MatrixParameterReader<double> source;
};

// The gate over the whole stream at once: weight 0 in "sil" and in quiet
// "pau" frames, with 20-frame ramps out of and into every open frame.
std::vector<double> GatedAtOnce(const std::vector<std::string>& phonemes, const std::vector<double>& power,
                                double threshold) {
    const size_t n = power.size();
    std::vector<double> weights(n);
    for (size_t f = 0; f < n; ++f) {
        // Frames in "sil" are closed however loud they are, while "pau" frames are closed only
        // below the threshold. Other phonemes stay open.
        weights[f] = phonemes[f] == "sil" || (phonemes[f] == "pau" && power[f] < threshold) ? 0.0 : 1.0;
    }
    std::vector<double> forward = weights;
    // Starting at 0 means closed frames before the first open one get no ramp in this pass. After
    // an open frame the weights run 19/20, 18/20 and so on, reaching 0 on the twentieth closed
    // frame.
    int counter = 0;
    for (size_t f = 0; f < n; ++f) {
        if (weights[f] == 1.0) {
            counter = 20;
        } else if (counter > 0) {
            forward[f] = --counter / 20.0;
        }
    }
    // The same ramp backwards in time, leading into the next open frame. Where both ramps cover a
    // frame the larger weight wins: frame 125 gets 14/20 from the left and 15/20 from the right,
    // so 0.75.
    counter = 0;
    for (size_t f = n; f-- > 0;) {
        if (weights[f] == 1.0) {
            counter = 20;
        } else if (counter > 0) {
            forward[f] = std::max(forward[f], --counter / 20.0);
        }
    }
    std::vector<double> out(n);
    // Closed frames blend towards -3: weight 0 gives exactly -3. Open frames copy the power
    // unchanged.
    for (size_t f = 0; f < n; ++f)
        out[f] = forward[f] < 1.0 ? forward[f] * power[f] - (1.0 - forward[f]) * 3.0 : power[f];
    return out;
}

}  // namespace

TEST(NoiseGate, GatesSilencesAndQuietPausesWithRampsWhateverTheReadSize) {
    std::vector<std::string> phonemes;
    for (const auto& [name, length] :
         std::vector<std::pair<std::string, int>>{{"a", 30}, {"sil", 60}, {"b", 30}, {"pau", 20}, {"c", 10}}) {
        phonemes.insert(phonemes.end(), length, name);
    }
    const Matrix<double> power = NoiseGateRig::Power();
    const std::vector<double> expected =
        GatedAtOnce(phonemes, std::vector<double>(power.GetData(), power.GetData() + 150), 1.0);
    // Pins the reference itself to values worked out by hand before it judges the gate. Frame 60
    // is more than a ramp away from both ends of "sil", so it is fully closed; 30 and 89 are that
    // phoneme's first and last frames with weight 0.95; 135 is a pause frame above the threshold.
    EXPECT_EQ(expected[10], 5.0);
    EXPECT_EQ(expected[60], -3.0);
    EXPECT_DOUBLE_EQ(expected[30], 0.95 * 5.0 - 0.05 * 3.0);
    EXPECT_DOUBLE_EQ(expected[89], 0.95 * 5.0 - 0.05 * 3.0);
    EXPECT_DOUBLE_EQ(expected[125], -0.25 * 3.0);
    EXPECT_EQ(expected[135], 2.0);

    // The sizes cover single frames, blocks shorter and longer than the 20-frame ramp, and one
    // read larger than the stream. Each size gets a fresh rig, so no position carries over.
    for (uint64_t readSize : {1, 7, 33, 200}) {
        NoiseGateRig rig;
        NoiseGate gate(&rig.source, &rig.timing, rig.extractor, 1.0);
        ASSERT_TRUE(gate.Open());
        const std::vector<double> values = ReadGated(gate, readSize, 1);
        ASSERT_EQ(values.size(), 150u) << "reads of " << readSize;
        for (size_t f = 0; f < 150; ++f)
            EXPECT_DOUBLE_EQ(values[f], expected[f]) << "reads of " << readSize << " frame " << f;
    }
}

// Frame 85 is five frames before "b" opens at 90, so its weight is 15/20 = 0.75, and frame 86 has
// 16/20 = 0.8. The ramp is set by a frame beyond the two being read, so the gate must take later
// frames into account even right after a seek.
TEST(NoiseGate, SeeksWithoutTouchingItsSourceAndReadsOnFromThere) {
    NoiseGateRig rig;
    NoiseGate gate(&rig.source, &rig.timing, rig.extractor, 1.0);
    ASSERT_TRUE(gate.Open());
    EXPECT_EQ(gate.Seek(85, FROM_BEGIN), 85);
    EXPECT_EQ(rig.source.seeks, 0);
    const Frames frames = ReadFrames(gate, 2, 1);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_DOUBLE_EQ(frames[0][0], 0.75 * 5.0 - 0.25 * 3.0);
    EXPECT_DOUBLE_EQ(frames[1][0], 0.8 * 5.0 - 0.2 * 3.0);
    EXPECT_EQ(gate.GetPosition(), 87u);
}

// The gate is never opened here, yet the wide block is reported by its width, so the width is
// checked first.
TEST(NoiseGate, RefusesOtherWidthsAndReadingWithoutALabel) {
    NoiseGateRig rig;
    NoiseGate gate(&rig.source, &rig.timing, rig.extractor, 1.0);
    GeneratedParameters<double> wide(1, 2);
    EXPECT_EQ(ErrorOf([&] { gate.Read(1, wide); }), "Wrong vector length.");
    rig.holder.SetLabel(nullptr);
    GeneratedParameters<double> block(1, 1);
    EXPECT_EQ(ErrorOf([&] { gate.Read(1, block); }), "NoiseGate::Read() Not opened.");
}

// Two left rows, three center rows and one right row give indices 0 to 5. Row 4 is the center's
// own row 2, compared by address, so the center is referenced and not copied. Rows 1 and 5 must
// have storage of their own, which the two different values show.
TEST(ParametersWithSideBuffer, LaysOutLeftRowsTheCenterThenRightRows) {
    GeneratedParameters<double> center(3, 2);
    ParametersWithSideBuffer buffer(2);
    buffer.SetSideSizes(2, 1);
    buffer.SetCenter(&center, 3);
    EXPECT_EQ(buffer.GetVector(4), center.GetVector(2));
    buffer.GetVector(5)[1] = 9.0;
    buffer.GetVector(1)[1] = 8.0;
    EXPECT_NE(buffer.GetVector(5), buffer.GetVector(1));
    EXPECT_EQ(buffer.GetVector(5)[1], 9.0);
    EXPECT_EQ(buffer.GetVector(1)[1], 8.0);
    EXPECT_EQ(buffer.GetDimension(), 2u);
    EXPECT_EQ(ErrorOf([&] { buffer.GetVector(6); }),
              "Cannot get frame parameter vector from parameters with side buffer. Index is too large.");
    EXPECT_EQ(ErrorOf([&] { buffer.SetCenter(nullptr, 1); }),
              "Cannot set center block of parameters with side buffer. Null pointer.");
}

namespace {

// Frames of (value, voicing): value 100 + f, voicing from the pattern.
Matrix<double> VoicingFrames(const std::vector<int>& voiced) {
    // The voting tests never set a threshold, so they rely on the filter's default lying between
    // 0.1 and 0.9.
    Matrix<double> frames(voiced.size(), 2);
    for (size_t f = 0; f < voiced.size(); ++f) {
        frames(f, 0) = 100.0 + f;
        frames(f, 1) = voiced[f] != 0 ? 0.9 : 0.1;
    }
    return frames;
}

// The majority decision of every frame over [f - left, f + right].
std::vector<double> Majority(const std::vector<int>& voiced, uint64_t left, uint64_t right) {
    std::vector<double> out;
    for (uint64_t f = 0; f < voiced.size(); ++f) {
        // Compares before subtracting because the positions are unsigned. At both ends of the
        // stream the window shrinks, and the ratio is taken over the frames that are left.
        const uint64_t from = f > left ? f - left : 0;
        const uint64_t to = std::min<uint64_t>(voiced.size(), f + right + 1);
        const double ratio = std::count(voiced.begin() + from, voiced.begin() + to, 1) / static_cast<double>(to - from);
        // At exactly one half a voiced frame stays voiced and an unvoiced one stays unvoiced,
        // hence >= for one and > for the other.
        out.push_back((voiced[f] != 0 ? ratio >= 0.5 : ratio > 0.5) ? 1.0 : 0.0);
    }
    return out;
}

}  // namespace

TEST(VuvMedianFilter, VotesOverTheWindowAndKeepsAFramesStateOnATie) {
    struct Case {
        const char* what;
        uint64_t window;
        std::vector<int> voiced;
        std::vector<double> expected;
    };
    // In the window 4 case, frame 2 sees 1, 1, 0, 1 and turns voiced with 3/4; frame 3 sees 1, 0,
    // 1, 0, a tie, and stays voiced; frame 4 sees 0, 1, 0, 0 and stays unvoiced. Even with window
    // 0 the output is 1 or 0, not the 0.9 or 0.1 of the input.
    const Case cases[] = {
        {"an isolated unvoiced frame turns voiced", 5, {1, 1, 0, 1, 1}, {1, 1, 1, 1, 1}},
        {"an isolated voiced frame turns unvoiced", 3, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 0}},
        {"window 4 reaches two frames left and one right", 4, {1, 1, 0, 1, 0, 0, 0}, {1, 1, 1, 1, 0, 0, 0}},
        {"a tie keeps the frame's state", 2, {1, 0, 1, 0}, {1, 0, 1, 0}},
        {"window 0 changes nothing", 0, {1, 0, 1, 1}, {1, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        MatrixParameterReader<double> source(VoicingFrames(c.voiced));
        VuvMedianFilter filter(&source, 2, 1);
        filter.SetWindowSize(c.window);
        ASSERT_TRUE(filter.Open());
        const Frames frames = ReadFrames(filter, 20, 2);
        ASSERT_EQ(frames.size(), c.voiced.size()) << c.what;
        for (size_t f = 0; f < frames.size(); ++f) {
            EXPECT_EQ(frames[f][1], c.expected[f]) << c.what << " frame " << f;
            // The filter may only touch the voicing column; the value column must come through as
            // it was.
            EXPECT_EQ(frames[f][0], 100.0 + f) << c.what << " frame " << f;
        }
    }
}

TEST(VuvMedianFilter, GivesTheSameDecisionsWhateverTheReadSizeAndStart) {
    // The fixed seed gives the same pattern on every run, with roughly two voiced frames in three.
    std::mt19937 generator(11);
    std::vector<int> voiced(60);
    for (int& v : voiced) v = generator() % 3 != 0 ? 1 : 0;
    for (uint64_t window : {3, 4, 7}) {
        // An even window has one frame more on the left: window 4 means two left and one right,
        // while window 7 means three on each side.
        const uint64_t right = (window - 1) / 2;
        const std::vector<double> expected = Majority(voiced, right + (window % 2 == 0 ? 1 : 0), right);
        for (uint64_t readSize : {1, 6, 100}) {
            MatrixParameterReader<double> source(VoicingFrames(voiced));
            VuvMedianFilter filter(&source, 2, 1);
            filter.SetWindowSize(window);
            ASSERT_TRUE(filter.Open());
            // The expectation comes from the whole stream, so the frames before the start must
            // still vote: with window 7, frame 10 looks back to frame 7.
            filter.Seek(10, FROM_BEGIN);
            const std::vector<double> values = ReadGated(filter, readSize, 2, 1);
            EXPECT_EQ(values, std::vector<double>(expected.begin() + 10, expected.end()))
                << "window " << window << " reads of " << readSize;
        }
    }
}

TEST(VuvMedianFilter, RefusesWrongBlocksAndKeepsTheThresholdInRange) {
    MatrixParameterReader<double> source(VoicingFrames({1}));
    VuvMedianFilter filter(&source, 2, 1);
    GeneratedParameters<double> wide(1, 3);
    EXPECT_EQ(ErrorOf([&] { filter.Read(1, wide); }), "VuvMedianFilter::Read() Dimension of parameter is wrong.");
    // Voicing index 2 lies outside a frame of two values, and the mistake is reported when
    // reading, not by the constructor. The threshold behaves differently: values outside 0 to 1
    // are clamped without an error.
    VuvMedianFilter badIndex(&source, 2, 2);
    GeneratedParameters<double> block(1, 2);
    EXPECT_EQ(ErrorOf([&] { badIndex.Read(1, block); }), "VuvMedianFilter::Read() VUV weight index is wrong.");
    filter.SetVuvThreshold(1.5);
    EXPECT_EQ(filter.GetVuvThreshold(), 1.0);
    filter.SetVuvThreshold(-1.0);
    EXPECT_EQ(filter.GetVuvThreshold(), 0.0);
}
