/*
 * Checks nodes that sit on an input parameter stream and edit its frames while they are read:
 * overwriting with drawn values, adding offsets, and mixing factors or offsets of several styles.
 * The tests wrap a small in-memory matrix in a node, configure it, read frames through it and
 * compare them with exact numbers. Two markers run through the cases: UnspecifiedValue in an
 * overwrite track lets the input show, and NoValue in the input survives shifting and multiplying.
 * Wrong use is checked by the text of the error that ErrorOf returns.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/IInterpolationRatio.h"
#include "engine/synthesizer/ParameterChangerSet.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/ParameterOverwriter.h"
#include "engine/synthesizer/ParameterShifter.h"
#include "engine/synthesizer/StyleParameterNode.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/TestErrors.h"

using namespace nwsinger2;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::MakeMatrix;
using nwsinger2::testing::MatrixParameterReader;

namespace {

Matrix<double> EditColumn(const std::vector<double>& values) {
    Matrix<double> matrix(values.size(), 1);
    for (uint64_t f = 0; f < values.size(); ++f) matrix(f, 0) = values[f];
    return matrix;
}

// Returns as many values as the node delivered, not as many as were asked for, so comparing with a
// full-length vector also checks the frame count.
std::vector<double> ReadColumn(IRandomAccessParameter<double>& node, uint64_t frames, uint64_t width = 1,
                               uint64_t column = 0) {
    GeneratedParameters<double> block(frames, width);
    const uint64_t read = node.Read(frames, block);
    std::vector<double> values;
    for (uint64_t f = 0; f < read; ++f) values.push_back(block.GetVector(f)[column]);
    return values;
}

// Ratios per position; a position without an entry has none.
class TableRatios : public IInterpolationRatio {
public:
    std::map<uint64_t, std::vector<double>> byPosition;
    uint64_t count = 2;

    bool GetRatios(uint64_t index, double* ratios) override {
        const auto found = byPosition.find(index);
        if (found == byPosition.end()) return false;
        // Copies the whole entry without looking at count, so an entry must not hold more ratios
        // than the caller's buffer takes.
        std::copy(found->second.begin(), found->second.end(), ratios);
        return true;
    }
    uint64_t GetNumRatios() override { return count; }
};

}  // namespace

class Overwriter : public ::testing::Test {
protected:
    // Declared before overwriter, which takes its address.
    MatrixParameterReader<double> input{EditColumn({1, 1, 1, 1})};
    ParameterOverwriter<double> overwriter{&input};
    const std::vector<double> drawn{12, UnspecifiedValue, -7};

    // The track is set after Open because opening discards stored overwrites. The limits are set
    // before it and still clamp afterwards, so opening keeps them.
    void SetUp() override {
        overwriter.SetLowerLimit(0, -5);
        overwriter.SetUpperLimit(0, 10);
        ASSERT_TRUE(overwriter.Open());
        overwriter.SetValues(0, &drawn);
    }
};

TEST_F(Overwriter, StoresClampedValuesAndKeepsUnspecifiedFrames) {
    // 12 is cut to the upper limit 10 and -7 raised to the lower limit -5. Frame 1 is unspecified
    // and frame 3 lies past the end of the three-value track, so both keep the input's 1.
    EXPECT_EQ(ReadColumn(overwriter, 4), (std::vector<double>{10, 1, -5, 1}));
}

TEST_F(Overwriter, TellsWhetherNewValuesWouldChangeAnything) {
    struct Case {
        std::vector<double> values;
        bool different;
        const char* what;
    };
    // The comparison is against the stored, already clamped track 10, unspecified, -5. Candidates
    // are not clamped first, so the very values passed to SetValues count as different. Missing
    // trailing values count as unspecified, so a longer track padded with them is equal. In the
    // last case the 1 matches the input's value but still differs, because the stored track has
    // nothing there.
    const Case cases[] = {
        {{10, UnspecifiedValue}, true, "the stored third value would go"},
        {{10, UnspecifiedValue, -5, UnspecifiedValue}, false, "the same after clamping, padded"},
        {{12, UnspecifiedValue, -7}, true, "raw values outside the limits"},
        {{10, 1, -5}, true, "a value where none was"},
    };
    for (const Case& c : cases) EXPECT_EQ(overwriter.IsDifferent(0, &c.values), c.different) << c.what;
    // Column 3 never got a track. A track of nothing but unspecified values equals having none.
    const std::vector<double> unspecified{UnspecifiedValue};
    EXPECT_FALSE(overwriter.IsDifferent(3, &unspecified)) << "no track, nothing given";
    const std::vector<double> one{1};
    EXPECT_TRUE(overwriter.IsDifferent(3, &one)) << "no track, a value given";
    EXPECT_TRUE(overwriter.IsDifferent(0, nullptr)) << "removing the stored values";
}

// A null pointer removes the track. Once it is gone, passing null again is no longer a difference,
// unlike in the test above where values were stored.
TEST_F(Overwriter, NoValuesEmptiesTheColumn) {
    overwriter.SetValues(0, nullptr);
    EXPECT_EQ(ReadColumn(overwriter, 4), (std::vector<double>{1, 1, 1, 1}));
    EXPECT_FALSE(overwriter.IsDifferent(0, nullptr));
}

TEST_F(Overwriter, OpeningAgainForgetsEveryOverwrite) {
    overwriter.Close();
    ASSERT_TRUE(overwriter.Open());
    EXPECT_EQ(ReadColumn(overwriter, 4), (std::vector<double>{1, 1, 1, 1}));
}

// The track is indexed by the absolute frame position, not by the row in the block: after the seek
// to 2, the first row gets the third track value.
TEST_F(Overwriter, AppliesTheTrackAtTheInputsPosition) {
    overwriter.Seek(2, FROM_BEGIN);
    EXPECT_EQ(ReadColumn(overwriter, 2), (std::vector<double>{-5, 1}));
}

// The track is for column 1 while the frames have only column 0. Such a track is skipped without
// an error, whereas ParameterShifter throws for a change beyond the block.
TEST(ParameterOverwriter, IgnoresColumnsBeyondTheFrame) {
    MatrixParameterReader<double> input{EditColumn({1, 1})};
    ParameterOverwriter<double> overwriter(&input);
    ASSERT_TRUE(overwriter.Open());
    const std::vector<double> values{4, 4};
    overwriter.SetValues(1, &values);
    EXPECT_EQ(ReadColumn(overwriter, 2), (std::vector<double>{1, 1}));
}

// 0.8 + 0.5 = 1.3 is cut to 1.0, and 0.2 + 0.5 = 0.7 stays below the limit. NoValue is not
// shifted, and a column that never got a change reports 0.
TEST(ParameterShifter, AddsTheChangeWithinItsLimits) {
    MatrixParameterReader<double> input{EditColumn({0.8, NoValue, 0.2})};
    ParameterShifter<double> shifter(&input);
    shifter.SetChange(0, 0.5);
    shifter.SetUpperLimit(0, 1.0);
    ASSERT_TRUE(shifter.Open());
    EXPECT_EQ(ReadColumn(shifter, 3), (std::vector<double>{1.0, NoValue, 0.7}));
    EXPECT_EQ(shifter.GetChange(0), 0.5);
    EXPECT_EQ(shifter.GetChange(4), 0.0);
}

TEST(ParameterShifter, WithoutChangesNoLimitApplies) {
    MatrixParameterReader<double> input{EditColumn({5.0})};
    ParameterShifter<double> shifter(&input);
    shifter.SetChange(0, 0.5);
    shifter.SetUpperLimit(0, 1.0);
    // Setting the change back to 0 also switches the limit off: 5.0 passes although the upper
    // limit is 1.0.
    shifter.SetChange(0, 0.0);
    ASSERT_TRUE(shifter.Open());
    EXPECT_EQ(ReadColumn(shifter, 1), (std::vector<double>{5.0}));
}

// Setting column 1 leaves column 0 with a change of 0, and column 2 lies past the last change, so
// only 2 + 10 = 12 is altered.
TEST(ParameterShifter, ColumnsBeyondTheChangesAreLeftAlone) {
    MatrixParameterReader<double> input{MakeMatrix<double>({{1, 2, 3}})};
    ParameterShifter<double> shifter(&input);
    shifter.SetChange(1, 10);
    ASSERT_TRUE(shifter.Open());
    GeneratedParameters<double> block(1, 3);
    ASSERT_EQ(shifter.Read(1, block), 1u);
    EXPECT_EQ(std::vector<double>(block.GetVector(0), block.GetVector(0) + 3), (std::vector<double>{1, 12, 3}));
}

TEST(ParameterShifter, RefusesABlockNarrowerThanItsChanges) {
    MatrixParameterReader<double> input{EditColumn({1.0})};
    ParameterShifter<double> shifter(&input);
    // A change for column 2 needs blocks of at least three columns; this one has a single column.
    shifter.SetChange(2, 1.0);
    GeneratedParameters<double> block(1, 1);
    EXPECT_EQ(ErrorOf([&] { shifter.Read(1, block); }), "ParameterShifter::Read() Given index is out of range.");
}

// The two shifters start with different changes, 0 and 3, so the answer 0 can only come from the
// first. Setting 2 then replaces both.
TEST(ParameterChangerSet, PassesChangesToAllAndAnswersFromTheFirst) {
    MatrixParameterReader<double> input{EditColumn({0})};
    ParameterShifter<double> first(&input);
    ParameterShifter<double> second(&input);
    second.SetChange(0, 3.0);
    ParameterChangerSet<double> set;
    set.PushBack(&first);
    set.PushBack(&second);
    EXPECT_EQ(set.GetChange(0), 0.0);
    set.SetChange(0, 2.0);
    EXPECT_EQ(first.GetChange(0), 2.0);
    EXPECT_EQ(second.GetChange(0), 2.0);
}

// An empty set has no first changer to answer from, so getting throws like setting does, instead
// of returning 0.
TEST(ParameterChangerSet, WithoutChangersItIsAnError) {
    ParameterChangerSet<double> set;
    EXPECT_EQ(ErrorOf([&] { set.SetChange(0, 1.0); }),
              "ParameterChangerSet::GetChange() Cannot set change. No changers.");
    EXPECT_EQ(ErrorOf([&] { set.GetChange(0); }), "ParameterChangerSet::GetChange() Cannot get change. No changers.");
    EXPECT_EQ(ErrorOf([&] { set.PushBack(nullptr); }), "ParameterChangerSet::PushBack() NULL pointer.");
}

class Styles : public ::testing::Test {
protected:
    MatrixParameterReader<double> input{MakeMatrix<double>({{9, 2, 4}, {9, 2, 4}, {9, NoValue, 4}})};
    TableRatios ratios;

    // Frames 0 and 2 mix two styles half and half, frame 1 uses the first style alone. The input
    // is opened here because the tests read through the style nodes without opening them.
    void SetUp() override {
        ratios.byPosition = {{0, {0.5, 0.5}}, {1, {1, 0}}, {2, {0.5, 0.5}}};
        ASSERT_TRUE(input.Open());
    }

    Matrix<double> ReadAll(StyleParameterNode& node) {
        GeneratedParameters<double> block(3, 3);
        EXPECT_EQ(node.Read(3, block), 3u);
        return block.GetMatrix();
    }
};

// Table columns start at frame column 1, so column 0 keeps its 9. With ratios 0.5 and 0.5 the
// factors are 0.5 * 1 + 0.5 * 2 = 1.5 and 0.5 * 1 + 0.5 * 0.5 = 0.75, which turns 2 and 4 into 3
// and 3.
TEST_F(Styles, MultiplierMixesFactorsPerFrame) {
    StyleParameterMultiplier multiplier(&input, &ratios);
    multiplier.SetFirstColumn(1);
    multiplier.SetStyleTables({{1, 1}, {2, 0.5}});
    const Matrix<double> frames = ReadAll(multiplier);
    EXPECT_EQ(std::vector<double>(frames.GetRow(0), frames.GetRow(0) + 3), (std::vector<double>{9, 3, 3}));
    EXPECT_EQ(std::vector<double>(frames.GetRow(1), frames.GetRow(1) + 3), (std::vector<double>{9, 2, 4}))
        << "ratios [1, 0] give factors of 1: the frame is left as it is";
    EXPECT_EQ(std::vector<double>(frames.GetRow(2), frames.GetRow(2) + 3), (std::vector<double>{9, NoValue, 3}))
        << "later frames follow their own ratios; NoValue stays";
}

// Frame 0 gets 0.5 * 2 + 0.5 * 0 = 1 added and becomes 5; frame 1 gets the full 2 and becomes 6.
// Column 1 lies before the first column and is left alone.
TEST_F(Styles, ShifterAddsOffsets) {
    StyleParameterShifter shifter(&input, &ratios);
    shifter.SetFirstColumn(2);
    shifter.SetStyleTables({{2}, {0}});
    const Matrix<double> frames = ReadAll(shifter);
    EXPECT_EQ(frames(0, 2), 5.0);
    EXPECT_EQ(frames(1, 2), 6.0);
    EXPECT_EQ(frames(0, 1), 2.0);
}

TEST_F(Styles, WithoutTablesFramesPassUnchanged) {
    StyleParameterShifter shifter(&input, &ratios);
    // With no ratios at hand the read still succeeds, so ratios are only required once tables are
    // set.
    ratios.byPosition.clear();
    const Matrix<double> frames = ReadAll(shifter);
    EXPECT_EQ(frames(0, 1), 2.0);
}

TEST_F(Styles, MissingRatiosAndNarrowBlocksAreErrors) {
    StyleParameterMultiplier multiplier(&input, &ratios);
    StyleParameterShifter shifter(&input, &ratios);
    multiplier.SetStyleTables({{2}});
    shifter.SetStyleTables({{2}});
    ratios.byPosition.clear();
    GeneratedParameters<double> block(1, 3);
    EXPECT_EQ(ErrorOf([&] { multiplier.Read(1, block); }), "Cannot get interpolation ratio.");
    // Both nodes share one input, so it is rewound before the next read to make that read start at
    // frame 0 again.
    input.Seek(0, FROM_BEGIN);
    EXPECT_EQ(ErrorOf([&] { shifter.Read(1, block); }),
              "StyleParameterShifter::Read() Failed to get interpolation ratio.");

    // Frame 0 has ratios again, so the width is the only thing left to fail: a one-column table
    // starting at column 3 needs four columns and the block has three.
    ratios.byPosition = {{0, {1, 0}}};
    multiplier.SetFirstColumn(3);
    shifter.SetFirstColumn(3);
    input.Seek(0, FROM_BEGIN);
    EXPECT_EQ(ErrorOf([&] { multiplier.Read(1, block); }),
              "StyleParameterMultiplier::Read() Given index is out of range.");
    input.Seek(0, FROM_BEGIN);
    EXPECT_EQ(ErrorOf([&] { shifter.Read(1, block); }), "StyleParameterShifter::Read() Given index is out of range.");
}
