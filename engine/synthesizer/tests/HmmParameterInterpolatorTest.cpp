/*
 * Checks how HmmParameterInterpolator blends frames from several parameter generators into one
 * stream with weights that may change per label. A fixture supplies two in-memory readers, a label
 * holder and a timing of 4 frames per phoneme, and the tests add a table of ratios. A read goes
 * from the stream position through the timing to a label index, from there to a row of ratios, and
 * ends in a weighted sum. The readers keep counts of calls and a position, which shows whether a
 * voice was read, skipped or left behind. Generators have to be pushed before Seek or Read.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/HmmParameterInterpolator.h"
#include "engine/synthesizer/IInterpolationRatio.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/synthesizer/tests/TestLabel.h"
#include "engine/synthesizer/tests/TestTiming.h"

using namespace nwsinger2;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::TestLabel;
using nwsinger2::testing::TestTiming;

namespace {

// One row of ratios per label.
class TableRatio : public IInterpolationRatio {
public:
    explicit TableRatio(std::vector<std::vector<double>> rows) : rows_(std::move(rows)) {}
    bool GetRatios(uint64_t index, double* ratios) override {
        // Logged before the range check, so a request past the table shows up in the list as well.
        asked.push_back(index);
        if (index >= rows_.size()) return false;
        // Writes as many values as this row holds, so the caller's buffer needs room for the whole
        // row.
        for (size_t i = 0; i < rows_[index].size(); ++i) ratios[i] = rows_[index][i];
        return true;
    }
    uint64_t GetNumRatios() override { return rows_.empty() ? 0 : rows_.front().size(); }

    std::vector<uint64_t> asked;

private:
    std::vector<std::vector<double>> rows_;
};

// frames x 2 of one value, the second column twice the first.
Matrix<double> Constant(uint64_t frames, double value) {
    // Despite its name the matrix rises by one per frame: Constant(8, 10) runs from (10, 20) to
    // (17, 34). Each frame therefore has its own values, and a read from a wrong position shows.
    Matrix<double> matrix(frames, 2);
    for (uint64_t f = 0; f < frames; ++f) {
        matrix(f, 0) = value + f;
        matrix(f, 1) = 2 * (value + f);
    }
    return matrix;
}

// Two voices over a label of two phonemes of 4 frames each.
struct HmmInterpolatorOfTwoVoices : ::testing::Test {
    TestLabel label{{{0, 1}, {1, 2}}};
    TestTiming timing{{4, 4}};
    // Declared ahead of the readers because members are built in this order and both readers take
    // its address.
    LabelHolder holder;
    MatrixParameterReader<double> a{Constant(8, 10), &holder};
    // Column 0 runs from 100 to 107 here and from 10 to 17 in the other reader, so one value tells
    // which voice it came from.
    MatrixParameterReader<double> b{Constant(8, 100), &holder};

    HmmInterpolatorOfTwoVoices() { holder.SetLabel(&label); }

    // The order of pushing fixes which ratio belongs to which voice: column 0 of a row weights a,
    // column 1 weights b. A failed assertion in here leaves only this helper, and the test goes
    // on.
    void Add(HmmParameterInterpolator& interpolator) {
        interpolator.PushBackGenerator(&a);
        interpolator.PushBackGenerator(&b);
        ASSERT_TRUE(interpolator.Open());
    }
};

}  // namespace

TEST_F(HmmInterpolatorOfTwoVoices, MixesEveryValueByTheLabelsRatios) {
    struct Case {
        const char* what;
        std::vector<std::vector<double>> ratios;
        // When set, the interpolator gives both voices 0.5 whatever the table says. Frame 0,
        // column 0 is then 0.5 x 10 + 0.5 x 100 = 55, while the quarter mix gives 0.25 x 10 + 0.75
        // x 100 = 77.5.
        bool equal;
        double wa;
        double wb;
    };
    const Case cases[] = {
        {"a quarter and three quarters", {{0.25, 0.75}, {0.25, 0.75}}, false, 0.25, 0.75},
        {"equal weights ignore the ratios", {{1.0, 0.0}, {1.0, 0.0}}, true, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableRatio ratios(c.ratios);
        HmmParameterInterpolator interpolator(&ratios, &timing, c.equal);
        Add(interpolator);
        GeneratedParameters<double> out(8, 2);
        ASSERT_EQ(interpolator.Read(8, out), 8u);
        for (uint64_t f = 0; f < 8; ++f) {
            for (uint64_t d = 0; d < 2; ++d) {
                EXPECT_DOUBLE_EQ(out.GetVector(f)[d], c.wa * a.GetFrames()(f, d) + c.wb * b.GetFrames()(f, d));
            }
        }
        // Both cases share the fixture's readers. The next case expects all 8 frames from frame 0
        // again, so closing and opening has to bring the readers back to the start.
        interpolator.Close();
    }
}

TEST_F(HmmInterpolatorOfTwoVoices, AVoiceOfRatioZeroIsSoughtButNotRead) {
    TableRatio ratios({{1.0, 0.0}, {1.0, 0.0}});
    HmmParameterInterpolator interpolator(&ratios, &timing, false);
    Add(interpolator);
    // Five frames reach one frame into the second label, which starts at frame 4.
    GeneratedParameters<double> out(5, 2);
    ASSERT_EQ(interpolator.Read(5, out), 5u);
    EXPECT_EQ(b.reads, 0);
    // The skipped voice still has to move with the stream, or a later label that gives it weight
    // would take frames from the wrong place.
    EXPECT_EQ(b.GetPosition(), 5u);
    EXPECT_EQ(a.GetPosition(), 5u);
    EXPECT_EQ(out.GetVector(4)[1], a.GetFrames()(4, 1));
    // One request per label, not one per frame: frames 0 to 3 share row 0 and frame 4 uses row 1.
    EXPECT_EQ(ratios.asked, (std::vector<uint64_t>{0, 1}));
}

TEST_F(HmmInterpolatorOfTwoVoices, ABlockOverTwoLabelsTakesEachLabelFromItsVoice) {
    TableRatio ratios({{1.0, 0.0}, {0.0, 1.0}});
    HmmParameterInterpolator interpolator(&ratios, &timing, false);
    Add(interpolator);
    // Frames 2 to 5 straddle the label border at 4, so the block takes two frames from each voice:
    // 12 and 13 from a, then 104 and 105 from b in column 0.
    interpolator.Seek(2, FROM_BEGIN);
    GeneratedParameters<double> out(4, 2);
    ASSERT_EQ(interpolator.Read(4, out), 4u);
    // Rows of the output count from the start of the read, not of the stream: row 0 is stream
    // frame 2.
    EXPECT_EQ(out.GetVector(0)[0], a.GetFrames()(2, 0));
    EXPECT_EQ(out.GetVector(1)[0], a.GetFrames()(3, 0));
    EXPECT_EQ(out.GetVector(2)[0], b.GetFrames()(4, 0));
    EXPECT_EQ(out.GetVector(3)[1], b.GetFrames()(5, 1));
    EXPECT_EQ(interpolator.GetPosition(), 6u);
}

TEST_F(HmmInterpolatorOfTwoVoices, AFrameWithoutTimingEndsTheStreamWithoutMovingAnything) {
    TableRatio ratios({{0.5, 0.5}, {0.5, 0.5}});
    HmmParameterInterpolator interpolator(&ratios, &timing, false);
    Add(interpolator);
    // The timing covers 4 + 4 = 8 frames, so position 8 is the first one without a phoneme.
    interpolator.Seek(8, FROM_BEGIN);
    GeneratedParameters<double> out(3, 2);
    EXPECT_EQ(interpolator.Read(3, out), 0u);
    // The end is found from the timing before any generator is asked for frames.
    EXPECT_EQ(a.reads + b.reads, 0);
    EXPECT_EQ(a.GetPosition(), 8u);
    EXPECT_EQ(b.GetPosition(), 8u);
}

TEST_F(HmmInterpolatorOfTwoVoices, AShortGeneratorShortensTheReadAndAllGeneratorsFollow) {
    MatrixParameterReader<double> shortB(Constant(6, 100), &holder);
    TableRatio ratios({{0.5, 0.5}, {0.5, 0.5}});
    HmmParameterInterpolator interpolator(&ratios, &timing, false);
    interpolator.PushBackGenerator(&a);
    interpolator.PushBackGenerator(&shortB);
    ASSERT_TRUE(interpolator.Open());
    GeneratedParameters<double> out(8, 2);
    // The timing and the first voice could supply 8 frames, but the second ends after 6, and a mix
    // needs both voices.
    EXPECT_EQ(interpolator.Read(8, out), 6u);
    // The longer voice must stop at 6 too. If it stayed at 8, the next read would blend frames of
    // different times.
    EXPECT_EQ(a.GetPosition(), 6u);
    EXPECT_EQ(shortB.GetPosition(), 6u);
    EXPECT_DOUBLE_EQ(out.GetVector(5)[0], 0.5 * a.GetFrames()(5, 0) + 0.5 * shortB.GetFrames()(5, 0));
}

TEST_F(HmmInterpolatorOfTwoVoices, AFrameOfALabelWithoutWeightsIsZero) {
    // The interpolator takes the row as it stands: weights that are all zero give zero output, not
    // equal shares.
    TableRatio ratios({{0.0, 0.0}, {0.0, 1.0}});
    HmmParameterInterpolator interpolator(&ratios, &timing, false);
    Add(interpolator);
    GeneratedParameters<double> out(8, 2);
    ASSERT_EQ(interpolator.Read(8, out), 8u);
    EXPECT_EQ(out.GetVector(0)[0], 0.0);
    EXPECT_EQ(out.GetVector(7)[0], b.GetFrames()(7, 0));
    // The first voice has weight zero in both labels, so it is never read.
    EXPECT_EQ(a.reads, 0);
}

TEST_F(HmmInterpolatorOfTwoVoices, ARatioSourceThatFailsIsAnError) {
    // The table has a row for label 0 only. Reading 8 frames crosses into label 1, where GetRatios
    // returns false.
    TableRatio ratios(std::vector<std::vector<double>>{{0.5, 0.5}});
    HmmParameterInterpolator interpolator(&ratios, &timing, false);
    Add(interpolator);
    GeneratedParameters<double> out(8, 2);
    EXPECT_EQ(ErrorOf([&] { interpolator.Read(8, out); }), "Failed to get interpolation ratio.");
}

TEST_F(HmmInterpolatorOfTwoVoices, GeneratorsThatPartOnSeekAreAnError) {
    struct Clamp : MatrixParameterReader<double> {
        using MatrixParameterReader<double>::MatrixParameterReader;
        int64_t Seek(int32_t offset, int32_t origin) override {
            // The base class moves as asked; only the reported position is cut to 3. Seeking to 2
            // gives 2 from both voices, seeking to 5 gives 5 and 3.
            return std::min<int64_t>(MatrixParameterReader<double>::Seek(offset, origin), 3);
        }
    } clamped(Constant(8, 100), &holder);
    TableRatio ratios({{0.5, 0.5}, {0.5, 0.5}});
    HmmParameterInterpolator interpolator(&ratios, &timing, false);
    interpolator.PushBackGenerator(&a);
    interpolator.PushBackGenerator(&clamped);
    EXPECT_EQ(interpolator.Seek(2, FROM_BEGIN), 2);
    EXPECT_EQ(ErrorOf([&] { interpolator.Seek(5, FROM_BEGIN); }),
              "Failed to seek. Parameter interpolator gets different new positions from generators.");
}

TEST(HmmParameterInterpolator, RefusesEveryCallWithoutGenerators) {
    TableRatio ratios(std::vector<std::vector<double>>{});
    TestTiming timing({1});
    HmmParameterInterpolator interpolator(&ratios, &timing, false);
    GeneratedParameters<double> out(1, 1);
    EXPECT_EQ(ErrorOf([&] { interpolator.GetPosition(); }),
              "HmmParameterInterpolator::GetPosition(). Parameter interpolator has no generators.");
    EXPECT_EQ(ErrorOf([&] { interpolator.Seek(0, FROM_BEGIN); }),
              "Failed to seek. Parameter interpolator has no generators.");
    EXPECT_EQ(ErrorOf([&] { interpolator.Read(1, out); }), "Failed to read. No generators are set.");
    EXPECT_EQ(ErrorOf([&] { interpolator.GetLabel(); }), "Cannot get label. No generators are set.");
    // A null pointer is refused when it is pushed, not at the first read.
    EXPECT_EQ(ErrorOf([&] { interpolator.PushBackGenerator(nullptr); }),
              "HmmParameterInterpolator::PushBackGenerator() Given generator pointer is nullptr.");
}

TEST(HmmParameterInterpolator, ReadWithoutALabelIsAnError) {
    TableRatio ratios(std::vector<std::vector<double>>{{1.0}});
    TestTiming timing({2});
    // Built without a label holder. Timing and ratios would serve the one frame asked for, so the
    // label is all that is lacking.
    MatrixParameterReader<double> a(Constant(2, 1));
    HmmParameterInterpolator interpolator(&ratios, &timing, false);
    interpolator.PushBackGenerator(&a);
    GeneratedParameters<double> out(1, 2);
    EXPECT_EQ(ErrorOf([&] { interpolator.Read(1, out); }), "Failed to read. Label is not set.");
}

TEST_F(HmmInterpolatorOfTwoVoices, OpenStopsAtTheFirstGeneratorThatFails) {
    TableRatio ratios({{0.5, 0.5}, {0.5, 0.5}});
    HmmParameterInterpolator interpolator(&ratios, &timing, false);
    a.openResult = false;
    interpolator.PushBackGenerator(&a);
    interpolator.PushBackGenerator(&b);
    EXPECT_FALSE(interpolator.Open());
    EXPECT_EQ(b.opens, 0);
    // Close reaches both generators even though the second was never opened, so the closes add up
    // to 2.
    interpolator.Close();
    EXPECT_EQ(a.closes + b.closes, 2);
}
