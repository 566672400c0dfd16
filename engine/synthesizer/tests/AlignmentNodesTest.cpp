/*
 * These tests run the nodes that line streams of parameter frames up with a song's timing over
 * small in-memory matrices and compare the frames that come out. The usual path is a matrix in a
 * MatrixParameterReader, the node under test on top of it, and ReadAll draining the node block by
 * block. Several tests repeat the same input with different read sizes, because a node keeps state
 * between reads and a block border must not change the result. The nodes hold pointers to their
 * sources, so a test can also move, edit or inspect the source behind a node's back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/OpenGuard.h"
#include "engine/synthesizer/ParameterAccessController.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/PdfParameterAligner.h"
#include "engine/synthesizer/PositionController.h"
#include "engine/synthesizer/SequenceInterpolator.h"
#include "engine/synthesizer/SequenceInverseInterpolator.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/NodeTestFixtures.h"
#include "engine/synthesizer/tests/TestErrors.h"

using namespace nwsinger2;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::MakeMatrix;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::StateTiming;

namespace {

using Frames = std::vector<std::vector<double>>;

// Drains the node from its present position and copies its rows out. A read shorter than readSize
// does not end the loop, only one of 0 frames does, so a node that stops at an inner border is
// still read to its end. The dimension must be the node's output width, which for the interpolator
// is one more than its source's because of the flag column.
Frames ReadAll(IRandomAccessParameter<double>& node, uint64_t readSize, uint64_t dimension) {
    Frames frames;
    for (;;) {
        GeneratedParameters<double> block(readSize, dimension);
        const uint64_t n = node.Read(readSize, block);
        for (uint64_t i = 0; i < n; ++i) frames.emplace_back(block.GetVector(i), block.GetVector(i) + dimension);
        if (n == 0) return frames;
    }
}

Matrix<double> Column(const std::vector<double>& values) {
    Matrix<double> matrix(values.size(), 1);
    for (uint64_t f = 0; f < values.size(); ++f) matrix(f, 0) = values[f];
    return matrix;
}

// Expected frames containing this value are compared with ==, which works as long as NoValue is an
// ordinary number and not a NaN.
constexpr double N = NoValue;

}  // namespace

TEST(SequenceInterpolator, BridgesGapsWithinReachAndFlagsThem) {
    struct Case {
        uint64_t maxDistance;
        std::vector<double> input;
        std::vector<double> values;
        std::vector<double> flags;
    };
    const double d = -7.0;  // the default frame
    // Values are the first output column, flags the second: 1 for a frame defined in the input, 0
    // for one filled in. In the last case the line climbs 5/3 a frame from 0 at frame 1 to 5 at
    // frame 4, so it reaches the right side's value one frame before the defined frame 5.
    const std::vector<Case> cases = {
        // A gap between two defined frames becomes a straight line.
        {200, {N, N, N, N, N, N, N, N, N, N, 0, N, N, N, 4, 5},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1}},
        // Only the left side within reach: repeated; then neither: default.
        {3, {7, N, N, N, N, N, N, N}, {7, 7, 7, 7, d, d, d, d}, {1, 0, 0, 0, 0, 0, 0, 0}},
        // Only the right side within reach.
        {3, {N, N, N, N, 9}, {d, d, 9, 9, 9}, {0, 0, 0, 0, 1}},
        {3, {N, N}, {d, d}, {0, 0}},
        // Sides further apart than the reach: the line covers only the last
        // frames before the right side.
        {4, {0, N, N, N, N, 5}, {0, 0, 5.0 / 3, 10.0 / 3, 5, 5}, {1, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        // Size 1 puts a block border at every frame of a gap, 3 cuts the longer gaps, and 64 takes
        // the longest input, 16 frames, at once. Source and node are built anew because both keep
        // a position.
        for (uint64_t readSize : {1, 3, 64}) {
            MatrixParameterReader<double> source(Column(c.input));
            SequenceInterpolator interpolator(&source, 1, {d}, c.maxDistance);
            ASSERT_TRUE(interpolator.Open());
            const Frames frames = ReadAll(interpolator, readSize, 2);
            ASSERT_EQ(frames.size(), c.input.size());
            for (size_t f = 0; f < frames.size(); ++f) {
                EXPECT_DOUBLE_EQ(frames[f][0], c.values[f]) << c.maxDistance << " read " << readSize << " frame " << f;
                EXPECT_EQ(frames[f][1], c.flags[f]) << f;
            }
        }
    }
}

TEST(SequenceInterpolator, BridgesEveryColumnAndStartsAgainAfterRelease) {
    MatrixParameterReader<double> source(MakeMatrix<double>({{0, 10}, {N, 0}, {2, 30}}));
    SequenceInterpolator interpolator(&source, 2, {0, 0}, 200);
    ASSERT_TRUE(interpolator.Open());
    // One missing column makes the whole frame a gap: the 0 in the second column of row 1 is
    // replaced by 20, halfway between 10 and 30, although it is a number itself.
    EXPECT_EQ(ReadAll(interpolator, 5, 3), (Frames{{0, 10, 1}, {1, 20, 0}, {2, 30, 1}}));

    // The row now has both columns defined, so its 0 counts as a value and comes out with flag 1.
    // The cache is released before the seek so that the new row is read, not what the first pass
    // had kept.
    source.GetFrames()(1, 0) = 5.0;
    interpolator.ReleaseCache();
    ASSERT_EQ(interpolator.Seek(1, FROM_BEGIN), 1);
    EXPECT_EQ(ReadAll(interpolator, 5, 3), (Frames{{5, 0, 1}, {2, 30, 1}}));
}

TEST(SequenceInterpolator, SeeksOnlyItsOwnPositionAndChecksTheBlock) {
    MatrixParameterReader<double> source(Column({1, 2, 3}));
    SequenceInterpolator interpolator(&source, 1, {0}, 200);
    ASSERT_TRUE(interpolator.Open());
    EXPECT_EQ(interpolator.Seek(2, FROM_BEGIN), 2);
    EXPECT_EQ(interpolator.Seek(-1, FROM_CURRENT), 1);
    // An unknown origin raises no error and gives 1, the position the seek before it had left.
    EXPECT_EQ(interpolator.Seek(1, 7), 1);
    EXPECT_EQ(ErrorOf([&] { interpolator.Seek(0, FROM_END); }),
              "SequenceInterpolator::Seek() Seek from end is not supported.");
    // Reading goes on at frame 1, so the refused seek from the end has moved nothing.
    EXPECT_EQ(ReadAll(interpolator, 4, 2), (Frames{{2, 1}, {3, 1}}));
    // One column has room for the value but not for the flag beside it.
    GeneratedParameters<double> narrow(1, 1);
    EXPECT_EQ(ErrorOf([&] { interpolator.Read(1, narrow); }), "SequenceInterpolator::Read() Vector length is wrong.");
}

TEST(SequenceInverseInterpolator, RestoresBridgedFramesToNoValue) {
    MatrixParameterReader<double> source(MakeMatrix<double>({{5.0, 0.4}, {5.0, 0.5}, {6.0, 1.0}}));
    SequenceInverseInterpolator inverse(&source, 1);
    // The last input column is the flag and is dropped from the output. A flag of 0.4 turns the
    // frame into NoValue while 0.5 keeps it, so the limit lies above 0.4 and 0.5 itself counts as
    // defined.
    EXPECT_EQ(ReadAll(inverse, 2, 1), (Frames{{N}, {5.0}, {6.0}}));
    GeneratedParameters<double> wide(1, 2);
    EXPECT_EQ(ErrorOf([&] { inverse.Read(1, wide); }), "SequenceInverterInterpolator::Read() Vector length is wrong.");
}

TEST(SequenceInverseInterpolator, UndoesTheInterpolator) {
    const std::vector<double> input = {N, 1, N, N, 4, N};
    MatrixParameterReader<double> source(Column(input));
    SequenceInterpolator interpolator(&source, 1, {0}, 200);
    SequenceInverseInterpolator inverse(&interpolator, 1);
    // Opening the outer node is enough here; the test does not open the interpolator itself. That
    // one gives 1, 1, 2, 3, 4, 4 with flags 0, 1, 0, 0, 1, 0, and the flags alone tell the inverse
    // which frames to empty again.
    ASSERT_TRUE(inverse.Open());
    Frames expected;
    for (double value : input) expected.push_back({value});
    EXPECT_EQ(ReadAll(inverse, 4, 1), expected);
}

namespace {

// Five states a phoneme; the vector of (phoneme, state) holds 10 x phoneme + state.
Matrix<double> PdfVectors(uint64_t phonemes) {
    Matrix<double> vectors(phonemes * 5, 2);
    for (uint64_t p = 0; p < phonemes; ++p) {
        for (uint64_t s = 0; s < 5; ++s) {
            // The value names its row: 13 can only be phoneme 1, state 3. The constant second
            // column shows that whole vectors are copied, not just their first element.
            vectors(p * 5 + s, 0) = 10.0 * p + s;
            vectors(p * 5 + s, 1) = -1.0;
        }
    }
    return vectors;
}

}  // namespace

TEST(PdfParameterAligner, RepeatsEachStateVectorOverItsFrames) {
    // The first phoneme lasts 10 frames and the second 8, so 18 frames come out of 10 vectors.
    // State 1 of the second phoneme lasts 3 frames and gives 11 three times.
    StateTiming timing({{2, 2, 2, 2, 2}, {1, 3, 1, 1, 2}});
    const std::vector<double> expected = {0,  0,  1,  1,  2,  2,  3,  3,  4,  4,
                                          10, 11, 11, 11, 12, 13, 14, 14};
    // Size 10 ends exactly on the border between the phonemes, 7 reads across it, and 40 asks for
    // more than the 18 frames there are.
    for (uint64_t readSize : {1, 3, 7, 10, 40}) {
        MatrixParameterReader<double> source(PdfVectors(2));
        PdfParameterAligner aligner(&source, &timing, 5);
        ASSERT_TRUE(aligner.Open());
        const Frames frames = ReadAll(aligner, readSize, 2);
        ASSERT_EQ(frames.size(), expected.size()) << readSize;
        for (size_t f = 0; f < frames.size(); ++f) EXPECT_EQ(frames[f], (std::vector<double>{expected[f], -1.0})) << f;
    }
}

TEST(PdfParameterAligner, SeeksTheInputToTheStateOfTheNewPosition) {
    StateTiming timing({{2, 2, 2, 2, 2}, {1, 3, 1, 1, 2}});
    MatrixParameterReader<double> source(PdfVectors(2));
    PdfParameterAligner aligner(&source, &timing, 5);
    ASSERT_TRUE(aligner.Open());
    EXPECT_EQ(aligner.Seek(12, FROM_BEGIN), 12);
    // Phoneme 1 starts at frame 10 and its state 1 covers frames 11 to 13, so frame 12 needs row 1
    // x 5 + 1 = 6. Without this seek of the source the next read would repeat the wrong vector.
    EXPECT_EQ(source.GetPosition(), 6u);
    EXPECT_EQ(ReadAll(aligner, 4, 2).front().front(), 11.0);
}

TEST(PdfParameterAligner, EndsWhereTheVectorsEnd) {
    StateTiming timing({{2, 2, 2, 2, 2}, {1, 3, 1, 1, 2}});
    Matrix<double> vectors = PdfVectors(2);
    // Seven rows are the five states of phoneme 0 and the first two of phoneme 1: 10 + 1 + 3 = 14
    // frames, though the timing goes on to 18.
    vectors.Resize(7, 2);
    MatrixParameterReader<double> source(vectors);
    PdfParameterAligner aligner(&source, &timing, 5);
    ASSERT_TRUE(aligner.Open());
    EXPECT_EQ(ReadAll(aligner, 40, 2).size(), 14u);
}

TEST(PositionController, WalksWithTheTimingAndStopsWhereItEnds) {
    StateTiming timing = StateTiming::OfPhonemes({10, 6});
    LabelHolder holder;
    PositionController controller(&holder, &timing);
    ASSERT_TRUE(controller.Open());
    GeneratedParameters<double> block(20, 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(controller.Read(4, block), 4u) << i;
    EXPECT_EQ(controller.Read(4, block), 0u);
    // Close puts the position back to 0, and the next read works without another Open. It gets 16
    // of the 20 frames asked for, since 10 + 6 is where the timing ends.
    controller.Close();
    EXPECT_EQ(controller.GetPosition(), 0u);
    EXPECT_EQ(controller.Read(20, block), 16u);
    // Six frames back from the end at 16 is 10, the border between the phonemes.
    EXPECT_EQ(controller.Seek(-6, FROM_CURRENT), 10);
    EXPECT_EQ(controller.Read(20, block), 6u);
}

TEST(ParameterAccessController, FillsOnlyTheColumnsFromBegin) {
    MatrixParameterReader<double> source(MakeMatrix<double>({{1, 2}, {3, 4}}));
    ParameterAccessController controller(&source, 1);
    GeneratedParameters<double> block(2, 4);
    for (uint64_t f = 0; f < 2; ++f) std::fill(block.GetVector(f), block.GetVector(f) + 4, 9.0);
    // The source's frames are 2 wide: the block's columns 1-2 with length 2.
    ParameterAccessController limited(&source, 1, 2);
    EXPECT_EQ(limited.Read(2, block), 2u);
    EXPECT_EQ(std::vector<double>(block.GetVector(1), block.GetVector(1) + 4), (std::vector<double>{9, 3, 4, 9}));

    GeneratedParameters<double> exact(1, 3);
    // Both controllers read the same source, and the read through the limited one has left it at
    // its end.
    source.Seek(0, FROM_BEGIN);
    EXPECT_EQ(controller.Read(1, exact), 1u);
    EXPECT_EQ(exact.GetVector(0)[2], 2.0);
    // With begin at 1 a block of width 1 has no column left to fill, which is an error and not an
    // empty read.
    GeneratedParameters<double> narrow(1, 1);
    EXPECT_EQ(ErrorOf([&] { controller.Read(1, narrow); }), "Vector length is smaller than begin index.");
}

TEST(OpenGuard, KeepsOpenAndCloseFromTheSharedNode) {
    MatrixParameterReader<double> source(Column({1, 2}));
    OpenGuard guard(&source);
    EXPECT_TRUE(guard.Open());
    guard.Close();
    // The counters stand in the source, so they show that neither call got through the guard,
    // while the read and the seek below do.
    EXPECT_EQ(source.opens, 0);
    EXPECT_EQ(source.closes, 0);
    EXPECT_EQ(ReadAll(guard, 1, 1), (Frames{{1}, {2}}));
    EXPECT_EQ(guard.Seek(1, FROM_BEGIN), 1);
}

// Gaps of every length at random places: reads of any size give what one
// read of the whole stream gives.
TEST(SequenceInterpolator, ReadsOfAnySizeAgree) {
    std::vector<double> input;
    uint32_t seed = 12345;
    // The fixed seed gives the same gaps on each run. The unsigned product wraps modulo 2^32, as
    // the generator needs, and the result is taken from the upper bits.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    while (input.size() < 400) {
        // Gaps are 0 to 11 frames long and separated by at least one defined frame, so the reaches
        // 3 and 8 used below fall short of some gaps, while 200 spans them all.
        const uint32_t gap = next() % 12;
        for (uint32_t i = 0; i < gap; ++i) input.push_back(N);
        const uint32_t run = 1 + next() % 5;
        for (uint32_t i = 0; i < run; ++i) input.push_back(static_cast<double>(next() % 100));
    }
    for (uint64_t maxDistance : {3, 8, 200}) {
        MatrixParameterReader<double> whole(Column(input));
        SequenceInterpolator reference(&whole, 1, {-1.0}, maxDistance);
        ASSERT_TRUE(reference.Open());
        const Frames expected = ReadAll(reference, input.size() + 1, 2);
        ASSERT_EQ(expected.size(), input.size());
        for (uint64_t readSize : {1, 2, 5, 17}) {
            MatrixParameterReader<double> source(Column(input));
            SequenceInterpolator interpolator(&source, 1, {-1.0}, maxDistance);
            ASSERT_TRUE(interpolator.Open());
            // The comparison is exact: even the rounding of a bridged value may not depend on
            // where a read began.
            EXPECT_EQ(ReadAll(interpolator, readSize, 2), expected) << maxDistance << " " << readSize;
        }
    }
}
