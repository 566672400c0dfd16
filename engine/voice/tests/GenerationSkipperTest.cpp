#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/labels/LabelAnalyzer.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/NodeTestFixtures.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/voice/GenerationSkipper.h"

using namespace nwsinger2;
using nwsinger2::testing::ContextLabel;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::StateTiming;

namespace {

// Phonemes "a", "pau", "b" of five states of two frames each; frame f of the
// input holds f + 100.
struct SkipperRig {
    SkipperRig()
        : label({{{"x", "a", "pau"}, 0}, {{"a", "pau", "b"}, 0}, {{"pau", "b", "x"}, 0}}),
          timing({{2, 2, 2, 2, 2}, {2, 2, 2, 2, 2}, {2, 2, 2, 2, 2}}),
          source(Frames(), &holder),
          skipper(&source, &timing, analyzer, 5, 0.0) {
        holder.SetLabel(&label);
    }
    static Matrix<double> Frames() {
        Matrix<double> frames(30, 2);
        for (uint64_t f = 0; f < 30; ++f) {
            frames(f, 0) = f + 100.0;
            frames(f, 1) = -1.0;
        }
        return frames;
    }
    // The states of the pause marked as skipped.
    std::vector<uint64_t> SkippedPauseStates() {
        EXPECT_TRUE(skipper.Open());
        std::vector<uint64_t> states;
        for (uint64_t s = 0; s < skipper.GetStateCount(); ++s) {
            if (skipper.GetSkip(1, s) == GenerationSkipper::kSkipped) states.push_back(s);
            EXPECT_EQ(skipper.GetSkip(0, s), GenerationSkipper::kGenerated);
        }
        skipper.Close();
        return states;
    }

    LabelAnalyzer analyzer{"*-*+*"};
    ContextLabel label;
    StateTiming timing;
    LabelHolder holder;
    MatrixParameterReader<double> source;
    GenerationSkipper skipper;
};

std::vector<double> ReadFirstColumn(GenerationSkipper& skipper, uint64_t readSize) {
    std::vector<double> values;
    for (;;) {
        GeneratedParameters<double> block(readSize, 2);
        const uint64_t n = skipper.Read(readSize, block);
        for (uint64_t i = 0; i < n; ++i) values.push_back(block.GetVector(i)[0]);
        if (n == 0) return values;
    }
}

}  // namespace

TEST(GenerationSkipper, ReadsStateLists) {
    struct Case {
        std::string list;
        std::vector<uint64_t> states;
    };
    const std::vector<Case> cases = {
        {"[2-]", {2, 3, 4}}, {"[3]", {3}},       {"[-]", {0, 1, 2, 3, 4}}, {"[1-3-]", {1, 2, 3}},
        {"[--]", {0}},       {"[-2]", {0, 1, 2}}, {"[ 1-2]", {1, 2}},      {"[3-9]", {3, 4}},
        {"[5]", {}},  // state 5 is no state of a phoneme: nothing to skip
        {"", {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SkipperRig rig;
        ASSERT_TRUE(rig.skipper.SetSkippingPatterns("*-pau+*" + c.list)) << c.list;
        EXPECT_EQ(rig.SkippedPauseStates(), c.states) << c.list;
    }
}

// A list that names no state of a phoneme would otherwise skip every state
// of it; it is refused instead.
TEST(GenerationSkipper, RefusesStateListsThatNameNoState) {
    for (const std::string list : {"[3-1]", "[7]", "[6-9]", "[]", "[1-2-3]", "]"}) {
        SkipperRig rig;
        EXPECT_FALSE(rig.skipper.AddSkippingPattern("*-pau+*" + list)) << list;
        EXPECT_TRUE(rig.SkippedPauseStates().empty()) << list;
    }
}

TEST(GenerationSkipper, PassesOnBadNumbersAndMissingPatterns) {
    SkipperRig rig;
    EXPECT_THROW(rig.skipper.AddSkippingPattern("*-pau+*[a]"), std::invalid_argument);
    EXPECT_THROW(rig.skipper.AddSkippingPattern("*-pau+*[99999999999]"), std::out_of_range);
    EXPECT_EQ(ErrorOf([&] { rig.skipper.SetSkippingPatterns("[1-2]"); }),
              "LabelPattern::AddPattern() Pattern string is empty.");
    EXPECT_FALSE(rig.skipper.AddSkippingPattern("*#pau*"));
}

TEST(GenerationSkipper, SplitsEntriesAtCommasAndKeepsThoseBeforeABadOne) {
    SkipperRig rig;
    EXPECT_TRUE(rig.skipper.SetSkippingPatterns(" , "));
    EXPECT_TRUE(rig.SkippedPauseStates().empty());
    EXPECT_TRUE(rig.skipper.SetSkippingPatterns(" *-pau+*[0] ,, *-pau+*[4]"));
    EXPECT_EQ(rig.SkippedPauseStates(), (std::vector<uint64_t>{0, 4}));
    EXPECT_FALSE(rig.skipper.SetSkippingPatterns("*-pau+*[1],*-pau+*[3-1],*-pau+*[2]"));
    EXPECT_EQ(rig.SkippedPauseStates(), (std::vector<uint64_t>{1}));
}

TEST(GenerationSkipper, FillsSkippedStatesWithoutReadingThem) {
    for (uint64_t readSize : {1, 3, 7, 11, 40}) {
        SkipperRig rig;
        ASSERT_TRUE(rig.skipper.SetSkippingPatterns("*-pau+*[0-1]"));
        ASSERT_TRUE(rig.skipper.Open());
        const std::vector<double> values = ReadFirstColumn(rig.skipper, readSize);
        ASSERT_EQ(values.size(), 30u) << readSize;
        for (uint64_t f = 0; f < 30; ++f) {
            EXPECT_EQ(values[f], f >= 10 && f < 14 ? 0.0 : f + 100.0) << readSize << " frame " << f;
        }
        EXPECT_EQ(rig.source.framesRead, 26u) << readSize;
    }
}

TEST(GenerationSkipper, LeavesItsInputWhereGenerationResumes) {
    SkipperRig rig;
    ASSERT_TRUE(rig.skipper.SetSkippingPatterns("*-pau+*[0-1]"));
    ASSERT_TRUE(rig.skipper.Open());
    GeneratedParameters<double> block(11, 2);
    ASSERT_EQ(rig.skipper.Read(11, block), 11u);
    EXPECT_EQ(rig.skipper.GetPosition(), 11u);
    EXPECT_EQ(rig.source.GetPosition(), 14u);

    ASSERT_EQ(rig.skipper.Seek(12, FROM_BEGIN), 12);
    GeneratedParameters<double> two(3, 2);
    ASSERT_EQ(rig.skipper.Read(3, two), 3u);
    EXPECT_EQ(two.GetVector(1)[0], 0.0);
    EXPECT_EQ(two.GetVector(2)[0], 114.0);
}

TEST(GenerationSkipper, ReportsMissingLabelAndEmptyBlocks) {
    SkipperRig rig;
    GeneratedParameters<double> empty(1, 0);
    ASSERT_TRUE(rig.skipper.Open());
    EXPECT_EQ(ErrorOf([&] { rig.skipper.Read(1, empty); }), "GenerationSkipper::Read() Vector length is zero.");
    rig.holder.SetLabel(nullptr);
    EXPECT_EQ(ErrorOf([&] { rig.skipper.Open(); }), "GenerationSkipper::Open() Label is nullptr.");
    GeneratedParameters<double> block(1, 2);
    EXPECT_EQ(ErrorOf([&] { rig.skipper.Read(1, block); }), "GenerationSkipper::Read() Not opened.");
}

// After an edit the skipper matches the patterns against only the entries
// the label comparison found changed and takes the others' skips from the
// label open before. Here the new label's last entry is a pause too, but the
// comparison is told it is unchanged, so that a kept entry shows as one still
// generated; whenever the kept skips may not be the compared label's, every
// entry is matched again.
TEST(GenerationSkipper, KeepsTheSkipsOfTheEntriesTheChangeLeavesAlone) {
    struct Case {
        const char* what;
        int tells;
        uint64_t oldSize;
        bool patternsSetAgain;
        bool lastEntryKept;
    };
    const Case cases[] = {
        {"told once", 1, 3, false, true},
        {"not told", 0, 3, false, false},
        {"told twice before an open", 2, 3, false, false},
        {"compared with a label of another size", 1, 4, false, false},
        {"patterns set since the kept label", 1, 3, true, false},
    };
    for (const Case& c : cases) {
        SkipperRig rig;
        ASSERT_TRUE(rig.skipper.SetSkippingPatterns("*-pau+*"));
        ASSERT_TRUE(rig.skipper.Open()) << c.what;
        rig.skipper.Close();
        if (c.patternsSetAgain) ASSERT_TRUE(rig.skipper.SetSkippingPatterns("*-pau+*"));
        ContextLabel edited({{{"x", "pau", "pau"}, 0}, {{"a", "pau", "b"}, 0}, {{"pau", "pau", "x"}, 0}});
        for (int t = 0; t < c.tells; ++t) rig.skipper.KeepLabelReadsOutside(0, 2, c.oldSize);
        rig.holder.SetLabel(&edited);
        ASSERT_TRUE(rig.skipper.Open()) << c.what;
        for (uint64_t s = 0; s < rig.skipper.GetStateCount(); ++s) {
            EXPECT_EQ(GenerationSkipper::kSkipped, rig.skipper.GetSkip(0, s)) << c.what;
            EXPECT_EQ(GenerationSkipper::kSkipped, rig.skipper.GetSkip(1, s)) << c.what;
            EXPECT_EQ(c.lastEntryKept ? GenerationSkipper::kGenerated : GenerationSkipper::kSkipped,
                      rig.skipper.GetSkip(2, s))
                << c.what;
        }
        rig.skipper.Close();
    }
}
