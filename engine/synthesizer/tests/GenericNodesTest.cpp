/*
 * Checks the general building blocks of a parameter graph: views and wrappers over blocks, a
 * constant source, nodes that combine, concatenate or slice columns, and a timing source with one
 * position per state. Inputs hold numbered frames, so a wrong value shows which input, frame or
 * column it came from. Besides values, the tests watch positions: after a short read or a seek,
 * the inputs of a combining node must stand at the same frame, or the next read would mix frames
 * of different times. Slicing is also run over inputs that deliver in pieces and over a cache.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/ConstantParameterGenerator.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/ExclusiveFullParameterCache.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/ParameterAccessor.h"
#include "engine/synthesizer/ParameterCacheReader.h"
#include "engine/synthesizer/ParameterCombiner.h"
#include "engine/synthesizer/ParameterConcatenator.h"
#include "engine/synthesizer/ParameterSlicer.h"
#include "engine/synthesizer/PdfSequenceInfoGenerator.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/synthesizer/tests/TestLabel.h"

using namespace nwsinger2;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::TestLabel;

namespace {

// frames x width, element (f, c) = value * 100 + f * 10 + c, so every value
// tells its source, frame and column.
Matrix<double> NumberedFrames(uint64_t frames, uint64_t width, double value) {
    Matrix<double> matrix(frames, width);
    for (uint64_t f = 0; f < frames; ++f) {
        // For example, source 2, frame 3, column 1 holds 231. The digits can be read off directly
        // as long as frame and column stay below 10.
        for (uint64_t c = 0; c < width; ++c) matrix(f, c) = value * 100 + f * 10 + c;
    }
    return matrix;
}

}  // namespace

TEST(ParameterAccessor, AddressesAColumnRangeOfShiftedFrames) {
    GeneratedParameters<double> block(4, 5);
    // The view starts at frame 1 and column 2 and is three columns wide, so its (0, 0) is the
    // block's (1, 2) and its (2, 2) is the block's last cell, (3, 4).
    ParameterAccessor<double> view(block, 1, 2, 3);
    EXPECT_EQ(view.GetDimension(), 3u);
    view.GetVector(0)[0] = 7.0;
    view.GetVector(2)[2] = 9.0;
    EXPECT_EQ(block.GetVector(1)[2], 7.0);
    EXPECT_EQ(block.GetVector(3)[4], 9.0);
    const ParameterAccessor<double>& readOnly = view;
    // The addresses are compared, so const access also points into the block and does not return a
    // copy.
    EXPECT_EQ(readOnly.GetVector(2), block.GetVector(3) + 2);
}

TEST(ConstantParameterGenerator, FillsAnyNumberOfFramesAndNeverEnds) {
    ConstantParameterGenerator<double> generator(nullptr);
    generator.SetConstant({0.0});
    // Filled with -1 so that the zeros found later must have been written by the read.
    std::vector<double> buffer(1000, -1.0);
    VectorParameterWrapper<double> block(buffer.data(), 1);
    ASSERT_TRUE(generator.Open());
    EXPECT_EQ(generator.Read(1000, block), 1000u);
    EXPECT_EQ(buffer, std::vector<double>(1000, 0.0));
    EXPECT_EQ(generator.GetPosition(), 1000u);
    // There is no end to run into: a position far beyond anything read is accepted and still
    // delivers in full. Close puts the position back to 0.
    generator.Seek(5000, FROM_BEGIN);
    EXPECT_EQ(generator.Read(3, block), 3u);
    generator.Close();
    EXPECT_EQ(generator.GetPosition(), 0u);
}

TEST(ConstantParameterGenerator, RefusesBlocksOfAnotherLengthAndAnEmptyConstant) {
    ConstantParameterGenerator<double> generator(nullptr);
    generator.SetConstant({0.0});
    GeneratedParameters<double> wide(1, 2);
    EXPECT_EQ(ErrorOf([&] { generator.Read(1, wide); }),
              "ConstantParameterGenerator::Read() Parameter vector length is wrong.");
    generator.SetConstant({});
    // The block has width 0 as well, so the lengths agree and the empty constant itself is what
    // gets refused.
    GeneratedParameters<double> empty(1, 0);
    EXPECT_EQ(ErrorOf([&] { generator.Read(1, empty); }),
              "ConstantParameterGenerator::Read() Parameter vector length is zero.");
}

// The generator makes its own values and uses its source here only for the label. The tests above
// pass null as the source and still read.
TEST(ConstantParameterGenerator, ForwardsTheLabelOfItsSource) {
    TestLabel label({{0, 1}});
    LabelHolder holder;
    holder.SetLabel(&label);
    ConstantParameterGenerator<double> generator(&holder);
    EXPECT_EQ(generator.GetLabel(), &label);
}

// Input a fills all six columns, then b is laid over columns 3 and 4, its end 5 being exclusive.
// The order of the two calls matters, since later modules win. With 10 and 7 frames the inputs end
// at different times, which the short-read test uses.
class Combiner : public ::testing::Test {
protected:
    MatrixParameterReader<double> a{NumberedFrames(10, 6, 1)};
    MatrixParameterReader<double> b{NumberedFrames(7, 2, 2)};
    ParameterCombiner<double> combiner;
    GeneratedParameters<double> block{10, 6};

    void SetUp() override {
        combiner.PushBackGenerator(&a, 0, ParameterCombiner<double>::AllColumns);
        combiner.PushBackGenerator(&b, 3, 5);
        ASSERT_TRUE(combiner.Open());
    }
};

TEST_F(Combiner, LaterModulesOverwriteTheirColumns) {
    ASSERT_EQ(combiner.Read(2, block), 2u);
    for (uint64_t f = 0; f < 2; ++f) {
        for (uint64_t c = 0; c < 6; ++c) {
            // Frame 1, column 4 must be 200 + 10 + 1 = 211 from b and not 114 from a.
            const double expected = (c == 3 || c == 4) ? 200 + f * 10 + (c - 3) : 100 + f * 10 + c;
            EXPECT_EQ(block.GetVector(f)[c], expected) << "frame " << f << " column " << c;
        }
    }
}

// Input a could deliver all 10 frames but must end up at 7, where b stopped. Otherwise the next
// read would pair later frames of a with earlier ones of b. The second read gives 0 because one
// exhausted module ends the whole combination.
TEST_F(Combiner, AShortModuleBringsAllBackToWhereItStopped) {
    EXPECT_EQ(combiner.Read(10, block), 7u);
    EXPECT_EQ(a.GetPosition(), 7u);
    EXPECT_EQ(b.GetPosition(), 7u);
    EXPECT_EQ(combiner.Read(10, block), 0u);
}

// Going back 2 from 4 gives 2, and forward 3 gives 5, for the node and both inputs alike. A seek
// of -6 from 5 would land at -1; it throws and leaves a at 5.
TEST_F(Combiner, RelativeSeeksKeepTheInputsTogether) {
    combiner.Seek(4, FROM_BEGIN);
    EXPECT_EQ(combiner.Seek(-2, FROM_CURRENT), 2);
    EXPECT_EQ(a.GetPosition(), 2u);
    EXPECT_EQ(b.GetPosition(), 2u);
    EXPECT_EQ(combiner.Seek(3, FROM_CURRENT), 5);
    EXPECT_EQ(a.GetPosition(), 5u);
    EXPECT_EQ(b.GetPosition(), 5u);
    EXPECT_EQ(ErrorOf([&] { combiner.Seek(-6, FROM_CURRENT); }), "Cannot seek. Out of range.");
    EXPECT_EQ(a.GetPosition(), 5u);
}

TEST(ParameterCombiner, WithoutValidModulesItCannotOpen) {
    MatrixParameterReader<double> a{NumberedFrames(3, 1, 1)};
    ParameterCombiner<double> combiner;
    EXPECT_FALSE(combiner.Open()) << "no module";
    // Begin and end are equal, so the range is empty. The module is accepted here but does not
    // count as valid: Open fails without ever opening a.
    combiner.PushBackGenerator(&a, 2, 2);
    EXPECT_FALSE(combiner.Open());
    EXPECT_EQ(a.opens, 0);
    EXPECT_EQ(ErrorOf([&] { combiner.GetLabel(); }), "Failed to get label. No valid generators are set.");
    EXPECT_EQ(combiner.GetPosition(), 0u);
    GeneratedParameters<double> block(3, 1);
    // The number of frames is only ever cut down by a module that delivers fewer, so without a
    // valid one the full count is returned.
    EXPECT_EQ(combiner.Read(3, block), 3u) << "nothing to shorten the read";
    EXPECT_EQ(ErrorOf([&] { combiner.PushBackGenerator(nullptr, 0, 1); }),
              "ParameterCombiner::PushBackGenerator() Null pointer.");
}

// Input b refuses to open, so the combiner reports failure and c, added after it, is never asked.
TEST(ParameterCombiner, OpenStopsAtTheFirstFailure) {
    MatrixParameterReader<double> a{NumberedFrames(3, 1, 1)};
    MatrixParameterReader<double> b{NumberedFrames(3, 1, 2)};
    MatrixParameterReader<double> c{NumberedFrames(3, 1, 3)};
    b.openResult = false;
    ParameterCombiner<double> combiner;
    combiner.PushBackGenerator(&a, 0, 1);
    combiner.PushBackGenerator(&b, 0, 1);
    combiner.PushBackGenerator(&c, 0, 1);
    EXPECT_FALSE(combiner.Open());
    EXPECT_EQ(c.opens, 0);
}

// The widths 3, 0 and 2 add up to the block's five columns. The fixture does not open the
// concatenator, so each test does that itself before reading.
class Concatenator : public ::testing::Test {
protected:
    MatrixParameterReader<double> first{NumberedFrames(8, 3, 1)};
    MatrixParameterReader<double> unused{NumberedFrames(8, 4, 2)};
    MatrixParameterReader<double> third{NumberedFrames(5, 2, 3)};
    ParameterConcatenator<double> concatenator;
    GeneratedParameters<double> block{8, 5};

    void SetUp() override {
        concatenator.PushBackGenerator(&first, 3);
        concatenator.PushBackGenerator(&unused, 0);
        concatenator.PushBackGenerator(&third, 2);
    }
};

TEST_F(Concatenator, PlacesInputsSideBySideAndSkipsWidthZero) {
    ASSERT_TRUE(concatenator.Open());
    ASSERT_EQ(concatenator.Read(2, block), 2u);
    for (uint64_t f = 0; f < 2; ++f) {
        for (uint64_t c = 0; c < 5; ++c) {
            // Columns 0 to 2 come from first and columns 3 and 4 from third, so frame 1, column 4
            // is 300 + 10 + 1 = 311. The zero-width input takes no column in between.
            const double expected = c < 3 ? 100 + f * 10 + c : 300 + f * 10 + (c - 3);
            EXPECT_EQ(block.GetVector(f)[c], expected) << "frame " << f << " column " << c;
        }
    }
    // A width of 0 takes an input out of reading and seeking but not out of the life cycle: it is
    // still opened and closed once.
    concatenator.Close();
    EXPECT_EQ(unused.opens, 1);
    EXPECT_EQ(unused.closes, 1);
    EXPECT_EQ(unused.reads, 0);
    EXPECT_EQ(unused.seeks, 0);
}

// The third input has only 5 frames, so first, which has 8, must also stand at 5 afterwards. The
// relative seek then moves both to 4.
TEST_F(Concatenator, AShortInputBringsAllBack) {
    ASSERT_TRUE(concatenator.Open());
    EXPECT_EQ(concatenator.Read(8, block), 5u);
    EXPECT_EQ(first.GetPosition(), 5u);
    EXPECT_EQ(third.GetPosition(), 5u);
    EXPECT_EQ(concatenator.Seek(-1, FROM_CURRENT), 4);
    EXPECT_EQ(first.GetPosition(), 4u);
    EXPECT_EQ(third.GetPosition(), 4u);
}

TEST_F(Concatenator, RefusesABlockNarrowerThanItsWidths) {
    ASSERT_TRUE(concatenator.Open());
    // One column less than the five that the widths need.
    GeneratedParameters<double> narrow(1, 4);
    EXPECT_EQ(ErrorOf([&] { concatenator.Read(1, narrow); }),
              "ParameterConcatenator::Read() Vector length is smaller than the widths.");
}

// Without any input there is nothing to ask for a position or for frames, so these calls throw,
// whereas an empty ParameterCombiner answers with position 0 and the full count. Open alone
// reports the lack by returning false.
TEST(ParameterConcatenator, WithoutInputsEveryUseFails) {
    ParameterConcatenator<double> concatenator;
    GeneratedParameters<double> block(1, 1);
    EXPECT_FALSE(concatenator.Open());
    EXPECT_EQ(ErrorOf([&] { concatenator.GetLabel(); }), "Failed to get label. No generators are set.");
    EXPECT_EQ(ErrorOf([&] { concatenator.GetPosition(); }), "ParameterConcatenator::GetPosition() No generator.");
    EXPECT_EQ(ErrorOf([&] { concatenator.Seek(0, FROM_BEGIN); }), "ParameterConcatenator::Seek() No generator.");
    EXPECT_EQ(ErrorOf([&] { concatenator.Read(1, block); }), "ParameterConcatenator::Read() No generator.");
    EXPECT_EQ(ErrorOf([&] { concatenator.PushBackGenerator(nullptr, 1); }),
              "ParameterConcatenator::PushBackGenerator() Null pointer.");
}

// An input of width 0 is not asked for frames, so its length of 2 does not limit the read of 4,
// and the position is reported as 0 instead of an error.
TEST(ParameterConcatenator, OnlyWidthZeroInputsReadAsManyAsAsked) {
    MatrixParameterReader<double> input{NumberedFrames(2, 1, 1)};
    ParameterConcatenator<double> concatenator;
    concatenator.PushBackGenerator(&input, 0);
    GeneratedParameters<double> block(4, 1);
    EXPECT_EQ(concatenator.GetPosition(), 0u);
    EXPECT_EQ(concatenator.Read(4, block), 4u);
}

// 8 + 3 = 11 exceeds the ten input columns, while 7 + 3 = 10 ends exactly at the last one and is
// allowed.
TEST(ParameterSlicer, RangeMustFitTheInputDimension) {
    MatrixParameterReader<double> input{NumberedFrames(3, 10, 1)};
    ParameterSlicer<double> slicer(&input, 10);
    EXPECT_EQ(ErrorOf([&] { slicer.Set(8, 3); }),
              "ParameterSlicer::Set() Vector length is smaller than begin index + length.");
    EXPECT_NO_THROW(slicer.Set(7, 3));
}

TEST(ParameterSlicer, CutsItsColumnsOutOfEveryFrame) {
    MatrixParameterReader<double> input{NumberedFrames(3, 10, 1)};
    ParameterSlicer<double> slicer(&input, 10);
    slicer.Set(7, 3);
    ASSERT_TRUE(slicer.Open());
    GeneratedParameters<double> block(5, 3);
    // The block has room for five frames but the input has three, so the count returned is the
    // shorter one. Cell (2, 0) of the result is 100 + 20 + 7 = 127.
    ASSERT_EQ(slicer.Read(5, block), 3u);
    for (uint64_t f = 0; f < 3; ++f) {
        for (uint64_t c = 0; c < 3; ++c) EXPECT_EQ(block.GetVector(f)[c], 100 + f * 10 + 7 + c);
    }
    GeneratedParameters<double> narrow(1, 2);
    EXPECT_EQ(ErrorOf([&] { slicer.Read(1, narrow); }),
              "ParameterSlicer::Read() Vector length is smaller than begin index + length.");
}

// Gives at most a few frames per read, as an input whose frames come in
// pieces may.
class PiecewiseFrames : public MatrixParameterReader<double> {
public:
    using MatrixParameterReader<double>::MatrixParameterReader;
    uint64_t Read(uint64_t count, IParameters<double>& out) override {
        // A result smaller than the count asked for therefore does not mean the end of the stream;
        // only 0 does. A reader that stops at the first short read would get 5 frames here.
        return MatrixParameterReader<double>::Read(std::min<uint64_t>(count, 5), out);
    }
};

// In pieces, 137 frames take 27 reads of 5 and one of 2. The last must ask for just 2, or the
// input would stand beyond 137 and the next read would miss frames. The remaining 150 - 137 = 13
// frames then come from a request for 20, the last of them being frame 149 in row 12.
TEST(ParameterSlicer, ALongReadGivesWhatAReadPerFrameGivesAndAsksForNoFrameMore) {
    for (bool piecewise : {false, true}) {
        PiecewiseFrames pieces{NumberedFrames(150, 10, 1)};
        MatrixParameterReader<double> whole{NumberedFrames(150, 10, 1)};
        IRandomAccessParameter<double>* input = piecewise ? static_cast<IRandomAccessParameter<double>*>(&pieces)
                                                          : static_cast<IRandomAccessParameter<double>*>(&whole);
        ParameterSlicer<double> slicer(input, 10);
        slicer.Set(2, 3);
        ASSERT_TRUE(slicer.Open());
        GeneratedParameters<double> block(140, 3);
        ASSERT_EQ(slicer.Read(137, block), 137u) << piecewise;
        EXPECT_EQ(137u, input->GetPosition()) << "no frame read ahead";
        for (uint64_t f = 0; f < 137; ++f) {
            for (uint64_t c = 0; c < 3; ++c) ASSERT_EQ(block.GetVector(f)[c], 100 + f * 10 + 2 + c) << f;
        }
        EXPECT_EQ(slicer.Read(20, block), 13u) << "the rest, then the end";
        for (uint64_t c = 0; c < 3; ++c) EXPECT_EQ(block.GetVector(12)[c], 100 + 149 * 10 + 2 + c);
        EXPECT_EQ(slicer.Read(1, block), 0u);
    }
}

// Over a cache the slicer copies its columns straight out of the cached
// frames: each read, short or long, across the cache's chunks and at either
// edge of the frame, gives what slicing whole frames gives.
TEST(ParameterSlicer, OverACacheReadsItsColumnsStraightFromTheCachedFramesAsFromWholeFrames) {
    constexpr uint64_t kFrames = 700;
    constexpr uint64_t kWidth = 12;
    struct Columns {
        uint64_t begin;
        uint64_t length;
    };
    // The ranges touch the left edge, touch the right edge, take a single column in the middle,
    // and cover the whole frame.
    for (const Columns columns : {Columns{0, 10}, Columns{10, 2}, Columns{5, 1}, Columns{0, kWidth}}) {
        for (bool piecewise : {false, true}) {
            PiecewiseFrames pieces{NumberedFrames(kFrames, kWidth, 1)};
            MatrixParameterReader<double> whole{NumberedFrames(kFrames, kWidth, 1)};
            IRandomAccessParameter<double>* upper = piecewise ? static_cast<IRandomAccessParameter<double>*>(&pieces)
                                                              : static_cast<IRandomAccessParameter<double>*>(&whole);
            ExclusiveFullParameterCache<double> cache(upper, kWidth, nullptr, 0);
            TestLabel label({{0, 1}});
            LabelHolder holder;
            holder.SetLabel(&label);
            ParameterCacheReader<double> reader(&cache, &holder, upper);
            // Asserted first, so that the comparisons below are known to run over a reader that
            // offers column access.
            ASSERT_TRUE(reader.ReadsColumns());
            ParameterSlicer<double> slicer(&reader, kWidth);
            slicer.Set(columns.begin, columns.length);
            ASSERT_TRUE(slicer.Open());
            GeneratedParameters<double> block(kFrames, columns.length);
            uint64_t at = 0;
            // The reads start at frames 0, 1, 301 and 556. The last asks for 500 where 144 are
            // left, so it also covers a read cut short by the end of the stream.
            for (const uint64_t count : {uint64_t{1}, uint64_t{300}, uint64_t{255}, uint64_t{500}}) {
                const uint64_t expected = std::min(count, kFrames - at);
                ASSERT_EQ(expected, slicer.Read(count, block)) << columns.begin << " at " << at;
                EXPECT_EQ(at + expected, reader.GetPosition()) << "no frame read ahead";
                for (uint64_t f = 0; f < expected; ++f) {
                    for (uint64_t c = 0; c < columns.length; ++c)
                        ASSERT_EQ(block.GetVector(f)[c], 100 + (at + f) * 10 + columns.begin + c)
                            << columns.begin << " frame " << at + f;
                }
                at += expected;
            }
            EXPECT_EQ(0u, slicer.Read(1, block));
            GeneratedParameters<double> one(1, 2);
            // Column 11 plus a length of 2 ends at 13, past the 12 columns of a frame. The output
            // block is wide enough, so the range itself is what gets refused.
            EXPECT_EQ(ErrorOf([&] { cache.GetColumns(0, 1, kWidth - 1, 2, one, true); }),
                      "ExclusiveFullParameterCache::GetColumns() Columns beyond the frame.");
        }
    }
}

// Two phonemes with three states give six positions, each state lasting one frame. Position 4, for
// example, is state 1 of phoneme 1, and because states are one frame long it is also frame 1
// within the phoneme.
TEST(PdfSequenceInfoGenerator, OnePositionPerStateOfEveryPhoneme) {
    TestLabel label({{0, 1}, {1, 2}});
    LabelHolder holder;
    holder.SetLabel(&label);
    PdfSequenceInfoGenerator timing(&holder, 3);
    ASSERT_TRUE(timing.Open());
    for (uint64_t position = 0; position < 6; ++position) {
        const ITimingInfoGetter::TimingInfo& record = timing.GetTimingInfo(position);
        EXPECT_EQ(record.phonemeIndex, position / 3);
        EXPECT_EQ(record.stateIndex, position % 3);
        EXPECT_EQ(record.frameInPhoneme, position % 3);
        EXPECT_EQ(record.frameInState, 0u);
        EXPECT_EQ(record.phonemeLength, 3u);
        EXPECT_EQ(record.stateLength, 1u);
        EXPECT_EQ(record.stateCount, 3);
        EXPECT_EQ(timing.GetPdfDuration(position / 3, position % 3), 1u);
    }
    // A position past the last state gives an unfilled record and not an error, and after Close
    // the same holds for position 0.
    EXPECT_FALSE(timing.GetTimingInfo(6).IsFilled());
    timing.Close();
    EXPECT_FALSE(timing.GetTimingInfo(0).IsFilled());
}

// Each generator lacks just one thing: the first has states but an empty holder, the second has a
// label but zero states. Both report it by returning false from Open.
TEST(PdfSequenceInfoGenerator, CannotOpenWithoutStatesOrLabel) {
    LabelHolder holder;
    PdfSequenceInfoGenerator noLabel(&holder, 3);
    EXPECT_FALSE(noLabel.Open());
    TestLabel label({{0, 1}});
    holder.SetLabel(&label);
    PdfSequenceInfoGenerator noStates(&holder, 0);
    EXPECT_FALSE(noStates.Open());
}
