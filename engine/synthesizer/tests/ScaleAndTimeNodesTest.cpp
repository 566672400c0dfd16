/*
 * Checks the nodes that scale parameter frames and those that shift or stretch them in time, each
 * reading from a source that serves a small matrix. A test builds the source, hands the node a
 * pointer to it, sets the node up and compares the frames read with exact values. The time nodes
 * mostly read a ramp whose value is its own frame number, so a result tells which source frame, or
 * which point between two, the node took. Refused calls are checked by their message.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/StreamInterfaces.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/ParameterNegativePositiveScaleChanger.h"
#include "engine/synthesizer/ParameterScaleConverter.h"
#include "engine/synthesizer/ParameterTimeShifter.h"
#include "engine/synthesizer/TimeStretcher.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/NodeTestFixtures.h"
#include "engine/synthesizer/tests/TestErrors.h"

using namespace nwsinger2;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::Frames;
using nwsinger2::testing::MakeMatrix;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::ReadFrames;
using nwsinger2::testing::StateTiming;

namespace {

// One value per frame: the frame number.
Matrix<double> Ramp(uint64_t frames) {
    Matrix<double> matrix(frames, 1);
    for (uint64_t f = 0; f < frames; ++f) matrix(f, 0) = static_cast<double>(f);
    return matrix;
}

}  // namespace

TEST(ParameterScaleConverter, ScalesAndLimitsChosenValuesButNeverNoValue) {
    MatrixParameterReader<double> source(MakeMatrix<double>({{1.0, 3.0, 7.0}, {-2.0, 6.0, 7.0}, {5.0, NoValue, 7.0}}));
    ParameterScaleConverter converter(&source);
    // Column 1 is doubled and capped: 3 gives 6, while 6 gives 12 and is cut to 10. Column 0 keeps
    // its scale of one but has a floor, so -2 becomes 0. NoValue in column 1 passes through
    // unscaled and unlimited.
    converter.SetChange(1, 2.0);
    converter.SetUpperLimit(1, 10.0);
    converter.SetLowerLimit(0, 0.0);
    EXPECT_EQ(converter.GetChange(1), 2.0);
    // An index that was never set reports the neutral scale, even one past the three columns.
    EXPECT_EQ(converter.GetChange(7), 1.0);
    EXPECT_EQ(ReadFrames(converter, 3, 3), (Frames{{1.0, 6.0, 7.0}, {0.0, 10.0, 7.0}, {5.0, NoValue, 7.0}}));
}

TEST(ParameterScaleConverter, ScalesOfOneOnlyLeaveTheFramesAsTheyAreEvenWithLimits) {
    MatrixParameterReader<double> source(MakeMatrix<double>({{-5.0, 50.0}}));
    ParameterScaleConverter converter(&source);
    converter.SetLowerLimit(0, 0.0);
    converter.SetUpperLimit(1, 10.0);
    converter.SetChange(0, 3.0);
    // Going back to 1.0 leaves no scale that differs from one, and the limits then do nothing: -5
    // stays below the floor of 0 and 50 above the cap of 10.
    converter.SetChange(0, 1.0);
    EXPECT_EQ(ReadFrames(converter, 1, 2), (Frames{{-5.0, 50.0}}));
}

TEST(ParameterScaleConverter, RefusesABlockNarrowerThanItsScales) {
    MatrixParameterReader<double> source(MakeMatrix<double>({{1.0}}));
    ParameterScaleConverter converter(&source);
    // A scale for index 2 needs blocks of at least three columns. Setting it succeeds; the
    // mismatch shows only when a block of one column is read.
    converter.SetChange(2, 0.5);
    GeneratedParameters<double> block(1, 1);
    EXPECT_EQ(ErrorOf([&] { converter.Read(1, block); }),
              "ParameterScaleConverter::Read() Given index is out of range.");
}

TEST(ParameterNegativePositiveScaleChanger, ScalesEachSignByItsOwnFactor) {
    MatrixParameterReader<double> source(MakeMatrix<double>({{-1.0, 1.0, 0.0, NoValue}}));
    ParameterNegativePositiveScaleChanger changer(&source);
    changer.SetScales(0.3, 0.5);
    // NoValue gets the factor for negative values here, unlike in ParameterScaleConverter, which
    // leaves it alone.
    EXPECT_EQ(ReadFrames(changer, 1, 4), (Frames{{-0.3, 0.5, 0.0, NoValue * 0.3}}));
    changer.Reset();
    // The first read used up the only frame, so the source has to be rewound before the reset
    // scales can be seen on it.
    source.Seek(0, FROM_BEGIN);
    EXPECT_EQ(ReadFrames(changer, 1, 4), (Frames{{-1.0, 1.0, 0.0, NoValue}}));
}

TEST(ParameterTimeShifter, DeliversTheSourceAheadAndRepeatsItsLastFrame) {
    struct Case {
        uint64_t shift;
        uint64_t readSize;
    };
    // The read sizes put the end of the source in different places: inside a read, exactly at the
    // end of one, and between reads of a single frame. A shift of zero must pass the ramp through
    // unchanged.
    for (const Case c : {Case{1, 7}, Case{1, 100}, Case{3, 1}, Case{3, 40}, Case{0, 9}}) {
        MatrixParameterReader<double> source(Ramp(100));
        ParameterTimeShifter shifter(&source);
        shifter.SetShift(c.shift);
        ASSERT_TRUE(shifter.Open());
        std::vector<double> values;
        // An empty result is the end of the stream, so this loop also proves that the shifter
        // stops by itself.
        for (Frames frames; !(frames = ReadFrames(shifter, c.readSize, 1)).empty();) {
            for (const auto& frame : frames) values.push_back(frame[0]);
        }
        // Shifting keeps the length: the frames lost at the front are made up for by repeating the
        // last one.
        ASSERT_EQ(values.size(), 100u) << "shift " << c.shift << " reads of " << c.readSize;
        for (uint64_t f = 0; f < 100; ++f) {
            // With a shift of 3, frame 10 holds 13 and frames 96 to 99 all hold 99.
            EXPECT_EQ(values[f], static_cast<double>(std::min<uint64_t>(f + c.shift, 99)))
                << "shift " << c.shift << " reads of " << c.readSize << " frame " << f;
        }
        EXPECT_EQ(shifter.GetPosition(), 100u);
    }
}

TEST(ParameterTimeShifter, SeeksItsSourceAheadByTheShift) {
    MatrixParameterReader<double> source(Ramp(100));
    ParameterTimeShifter shifter(&source);
    shifter.SetShift(2);
    EXPECT_EQ(shifter.Seek(10, FROM_BEGIN), 10);
    EXPECT_EQ(source.GetPosition(), 12u);
    EXPECT_EQ(ReadFrames(shifter, 1, 1), (Frames{{12.0}}));
    // One frame was read after the seek to 10, so the position is 11 and going back 20 would end
    // below zero. The refused seek must leave the position as it was.
    EXPECT_EQ(ErrorOf([&] { shifter.Seek(-20, FROM_CURRENT); }), "Cannot seek. Out of range.");
    EXPECT_EQ(shifter.GetPosition(), 11u);
    shifter.Close();
    EXPECT_EQ(shifter.GetPosition(), 0u);
}

TEST(TimeStretcher, AStateTwiceAsLongReadsEachFrameTwiceInterpolatingHalfway) {
    MatrixParameterReader<double> source(Ramp(5));
    StateTiming firstStage({{2, 3}});
    StateTiming final({{4, 6}});
    TimeStretcher stretcher(&source, &firstStage, &final, 1, true);
    ASSERT_TRUE(stretcher.Open());
    // Spans of 2 and 3 frames become 4 and 6, so each output frame moves half a source frame.
    // Output frame 9 would fall at 4.5, but the source has no frame 5 to blend with, so it stays
    // at 4.0.
    EXPECT_EQ(ReadFrames(stretcher, 20, 1),
              (Frames{{0.0}, {0.5}, {1.0}, {1.5}, {2.0}, {2.5}, {3.0}, {3.5}, {4.0}, {4.0}}));
    EXPECT_EQ(stretcher.GetPosition(), 10u);
}

TEST(TimeStretcher, WithoutInterpolationTakesTheFrameBelow) {
    MatrixParameterReader<double> source(Ramp(6));
    StateTiming firstStage({{3}, {3}});
    StateTiming final({{6}, {2}});
    TimeStretcher stretcher(&source, &firstStage, &final, 1, false);
    // The first span turns 3 frames into 6, a step of 0.5 rounded down. The second turns 3 into 2
    // from frame 3 on, a step of 1.5: 3.0, then 4.5 taken as 4.
    EXPECT_EQ(ReadFrames(stretcher, 8, 1), (Frames{{0.0}, {0.0}, {1.0}, {1.0}, {2.0}, {2.0}, {3.0}, {4.0}}));
}

TEST(TimeStretcher, StopsAtTheFirstFrameWithoutTimingAndReadsOnAfterASeek) {
    MatrixParameterReader<double> source(Ramp(10));
    StateTiming firstStage({{4}, {4}});
    StateTiming final({{4}, {2}});
    TimeStretcher stretcher(&source, &firstStage, &final, 1, true);
    // The final timing covers 4 + 2 frames, so 6 of the 10 asked for arrive and the next read
    // gives none.
    EXPECT_EQ(ReadFrames(stretcher, 10, 1).size(), 6u);
    EXPECT_EQ(ReadFrames(stretcher, 10, 1).size(), 0u);
    stretcher.Seek(4, FROM_BEGIN);
    // Output frame 4 opens the second span, where 4 source frames go into 2: a step of 2 from
    // frame 4.
    EXPECT_EQ(ReadFrames(stretcher, 2, 1), (Frames{{4.0}, {6.0}}));
}

TEST(TimeStretcher, RefusesABlockOfAnotherDimension) {
    MatrixParameterReader<double> source(Ramp(4));
    StateTiming timing = StateTiming::OfPhonemes({4});
    TimeStretcher stretcher(&source, &timing, &timing, 1, true);
    GeneratedParameters<double> block(1, 2);
    EXPECT_EQ(ErrorOf([&] { stretcher.Read(1, block); }), "TimeStretcher::Read() Vector length is wrong.");
}
