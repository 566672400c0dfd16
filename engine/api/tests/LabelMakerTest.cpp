#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/analysis/SingerAnalyzedScore.h"
#include "engine/analysis/SingerLabelMaker.h"
#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWAnalyzer.h"
#include "engine/api/NWScore.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/lyrics/tests/JapanesePackageFixture.h"

using namespace nwsinger2;
using nwsinger2::testing::JapanesePackage;
using Options = ScoreLabelMaker::LabelOutputOptions;

namespace {

constexpr uint64_t kJapanese = 1;
constexpr uint64_t kSingle = 3;
constexpr double kNotGiven = -1.0;

// Context indexes: p2..p6, then d1 (previous note's pitch), e1 and f1.
constexpr size_t kP2 = 1;
constexpr size_t kP3 = 2;
constexpr size_t kP4 = 3;
constexpr size_t kP5 = 4;
constexpr size_t kP6 = 5;
constexpr size_t kD1 = 31;
constexpr size_t kE1 = 40;
constexpr size_t kF1 = 100;
constexpr size_t kJ3 = 117;

class LabelMaker : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(analyzer.Initialize("ja_JPr", package.Blocks(), nullptr, 0), 0); }

    // Quarter notes at 120 per minute: half a second each.
    void Analyze(const std::vector<const char*>& lyrics) {
        NWScore score;
        ASSERT_EQ(score.AddTempoMark(120.0), 0);
        uint64_t pitch = 60;
        for (const char* lyric : lyrics) {
            if (lyric == nullptr) {
                ASSERT_EQ(score.AddRest(960), 0);
            } else {
                ASSERT_EQ(score.AddNote(960, lyric, pitch++, false, false, 0, 0, kSingle, false, kJapanese), 0);
            }
        }
        ASSERT_EQ(analyzer.Analyze(score, analysed), 0);
    }

    AnalyzedLabel Make(uint32_t kind, const Options& options) {
        AnalyzedLabel label;
        EXPECT_EQ(SingerLabelMaker(kind).MakeLabel(analysed.GetAnalyzedScore(), options, label), StatusCode::Success);
        return label;
    }

    static std::string Context(const AnalyzedLabel& label, uint64_t entry, size_t context) {
        return label.GetContexts(entry).Get(context);
    }

    JapanesePackage package;
    NWAnalyzer analyzer;
    NWAnalyzedScore analysed;
};

}  // namespace

TEST_F(LabelMaker, TimeModesGiveNoteTimesToTheirPhonemes) {
    Analyze({"か"});
    const struct {
        int32_t timeMode;
        double begins[3];
        double ends[3];
    } cases[] = {
        {Options::kNoTimes, {kNotGiven, kNotGiven, kNotGiven}, {kNotGiven, kNotGiven, kNotGiven}},
        {Options::kEveryPhoneme, {0.0, 0.0, 0.5}, {0.5, 0.5, kNotGiven}},
        {Options::kNoteEnds, {0.0, kNotGiven, 0.5}, {kNotGiven, 0.5, kNotGiven}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeMode);
        const AnalyzedLabel label = Make(1, Options(false, 1, c.timeMode));
        ASSERT_EQ(label.GetSize(), 3u);  // k a, then the closing pause
        EXPECT_EQ(Context(label, 2, kP4), "pau");
        for (uint64_t i = 0; i < 2; ++i) {
            EXPECT_EQ(label.GetBeginTime(i), c.begins[i]) << i;
            EXPECT_EQ(label.GetEndTime(i), c.ends[i]) << i;
        }
        EXPECT_EQ(label.GetBeginTime(2), c.begins[2]);
        if (c.timeMode != Options::kNoTimes) {
            EXPECT_GT(label.GetEndTime(2), 0.5);
        }
        for (uint64_t i = 0; i < label.GetSize(); ++i) {
            EXPECT_EQ(label.GetDuration(i), -10000000000.0);
            EXPECT_EQ(label.GetAuxiliaryTime(i), 0.0);
            EXPECT_EQ(label.GetContexts(i).GetCount(), 118u);
        }
        EXPECT_EQ(label.GetFlag(0), 1);
        EXPECT_EQ(label.GetFlag(1), 1);
    }
}

TEST_F(LabelMaker, KindsSelectTheFlagFormatAndUnknownKindsAreRefused) {
    Analyze({"か", "さ"});
    const AnalyzedLabel zero = Make(0, Options(false, 1, 2));
    const AnalyzedLabel one = Make(1, Options(false, 1, 2));
    const AnalyzedLabel two = Make(2, Options(false, 1, 2));
    ASSERT_EQ(zero.GetSize(), one.GetSize());
    ASSERT_EQ(two.GetSize(), one.GetSize());
    for (uint64_t i = 0; i < one.GetSize(); ++i) {
        for (size_t c = 0; c < 118; ++c) EXPECT_EQ(Context(zero, i, c), Context(one, i, c)) << i << " " << c;
    }
    bool flagsDiffer = false;
    for (size_t c = 0; c < 16; ++c) flagsDiffer |= Context(one, 1, c) != Context(two, 1, c);
    EXPECT_TRUE(flagsDiffer);

    for (uint32_t kind : {3u, 4u, 99u}) {
        AnalyzedLabel label = one;
        EXPECT_EQ(SingerLabelMaker(kind).MakeLabel(analysed.GetAnalyzedScore(), Options(), label),
                  StatusCode::InvalidInputError);
        EXPECT_EQ(label.GetSize(), 0u);
    }
}

TEST_F(LabelMaker, PhonemeOnlyEntriesHoldJustTheSymbol) {
    Analyze({"か", "さ"});
    const AnalyzedLabel label = Make(1, Options(true, 0, 0));
    std::vector<std::string> symbols;
    for (uint64_t i = 0; i < label.GetSize(); ++i) {
        ASSERT_EQ(label.GetContexts(i).GetCount(), 1u);
        symbols.emplace_back(label.GetContexts(i).Get(0));
    }
    EXPECT_EQ(symbols, (std::vector<std::string>{"k", "a", "s", "a", "pau"}));
}

TEST_F(LabelMaker, NoteNeighboursSkipRestsWhilePhonemeNeighboursDoNot) {
    Analyze({"か", nullptr, "さ"});
    const AnalyzedLabel label = Make(1, Options(false, 1, 2));
    ASSERT_EQ(label.GetSize(), 6u);  // k a pau s a pau
    // "か": the next note is "さ", past the rest; its vowel's next phoneme is the rest's.
    EXPECT_EQ(Context(label, 1, kE1), "C5");  // note number 60: octave 5
    EXPECT_EQ(Context(label, 1, kF1), "Db5");
    EXPECT_EQ(Context(label, 1, kP5), "pau");
    EXPECT_EQ(Context(label, 1, kP6), "s");
    // "さ": the previous note is "か"; its consonant's previous phonemes are the pause and "a".
    EXPECT_EQ(Context(label, 3, kD1), "C5");
    EXPECT_EQ(Context(label, 3, kP3), "pau");
    EXPECT_EQ(Context(label, 3, kP2), "a");
    // The ends of the score have no neighbours.
    EXPECT_EQ(Context(label, 0, kP2), "xx");
    EXPECT_EQ(Context(label, 0, kP3), "xx");
    EXPECT_EQ(Context(label, 5, kP5), "xx");
    EXPECT_EQ(Context(label, 5, kP6), "xx");
    EXPECT_EQ(Context(label, 0, kD1), "xx");
    EXPECT_EQ(Context(label, 0, kJ3), "2");
}
