/*
 * Checks three nodes that produce or change rows of timing statistics while following a label.
 * ParameterModifier runs each row through a chain of modifiers, TimingTuner pulls one column
 * toward a gap chosen by label pattern, and DnnRealignmentScore gives a row per state that says
 * whether the phoneme matches a core pattern. The fixtures tie label, holder, timing and node
 * together, so taking the label out of the holder reaches them all at once. Reads go through
 * helpers that seek first and return just the rows delivered, which makes repeated reads
 * independent of each other.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/SynthesizerException.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/PdfSequenceInfoGenerator.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/timing/DnnRealignmentScore.h"
#include "engine/timing/ParameterModifier.h"
#include "engine/timing/TimingTuner.h"
#include "engine/voice/IParameterVectorModifier.h"
#include "engine/voice/tests/HmmVoiceRecordWriter.h"

using namespace nwsinger2;
using nwsinger2::testing::ContextsOfPhoneme;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::MakeMatrix;
using nwsinger2::testing::MatrixParameterReader;

namespace {

using Rows = std::vector<std::vector<double>>;

// Rows of a source over singer labels of the given phonemes, with a timing of
// N one-row states per phoneme.
struct Song {
    // Timing and source both take the address of holder, so holder is declared before them. The
    // label is filled and set before timing is opened. The node under test is left for the test to
    // open.
    Song(const std::vector<const char*>& phonemes, uint64_t states, const Rows& rows)
        : timing(&holder, states), source(MakeMatrix(rows), &holder) {
        for (const char* phoneme : phonemes) label.Add(ContextsOfPhoneme(phoneme), 1, LabelTime());
        holder.SetLabel(&label);
        timing.Open();
    }

    // Returns one column of the rows read from first on. The result is shorter than count when the
    // node runs out of rows, so its size also tells how much was read. The width is that of the
    // whole row, not of the wanted column.
    std::vector<double> Column(IRandomAccessParameter<double>& node, uint64_t first, uint64_t count, uint64_t width,
                               uint64_t column = 0) {
        node.Seek(static_cast<int32_t>(first), FROM_BEGIN);
        GeneratedParameters<double> out(count, width);
        const uint64_t read = node.Read(count, out);
        std::vector<double> values;
        for (uint64_t i = 0; i < read; ++i) values.push_back(out.GetVector(i)[column]);
        return values;
    }

    AnalyzedLabel label;
    LabelHolder holder;
    PdfSequenceInfoGenerator timing;
    MatrixParameterReader<double> source;
};

// Remembers the state index of every row it sees and applies a change.
class RecordingModifier : public IParameterVectorModifier {
public:
    // The sum is taken before the product, so two of these in a row give different results when
    // swapped. With add 0 and multiply 1 it records without changing anything.
    RecordingModifier(double add, double multiply) : add_(add), multiply_(multiply) {}
    bool Modify(const FixedLengthStringList& contexts, uint64_t state, uint64_t subIndex,
                double* values) const override {
        states.push_back(state);
        phonemes.push_back(contexts.Get(nwsinger2::testing::SingerContextIndex('p', 4)));
        subIndices.push_back(subIndex);
        values[0] = (values[0] + add_) * multiply_;
        return result;
    }

    // Set to false, Modify() reports failure, though it has by then recorded the row and changed
    // the value.
    bool result = true;
    // Mutable because Modify() is const in the interface and still has to record.
    mutable std::vector<uint64_t> states;
    mutable std::vector<std::string> phonemes;
    mutable std::vector<uint64_t> subIndices;

private:
    double add_;
    double multiply_;
};

TEST(ParameterModifier, RowsGetTheirOwnStateIndexFromWhereverTheReadStarts) {
    Song song({"a", "k"}, 5, Rows(10, {1.0}));
    ParameterModifier modifier(&song.source, &song.timing);
    RecordingModifier recording(0.0, 1.0);
    modifier.PUshModifier(&recording);
    ASSERT_TRUE(modifier.Open());
    // Five states per phoneme put rows 2 to 6 across the border between the phonemes: row 4 is
    // state 4 of "a" and row 5 is state 0 of "k". The read ends at position 2 + 5 = 7.
    EXPECT_EQ(5u, song.Column(modifier, 2, 5, 1).size());
    EXPECT_EQ((std::vector<uint64_t>{2, 3, 4, 0, 1}), recording.states);
    EXPECT_EQ((std::vector<std::string>{"a", "a", "a", "k", "k"}), recording.phonemes);
    EXPECT_EQ((std::vector<uint64_t>{0, 0, 0, 0, 0}), recording.subIndices);
    EXPECT_EQ(7u, modifier.GetPosition());
}

TEST(ParameterModifier, ModifiersApplyInTheOrderPushed) {
    Song song({"a", "k"}, 1, Rows{{1.0}, {2.0}});
    ParameterModifier modifier(&song.source, &song.timing);
    RecordingModifier addOne(1.0, 1.0);
    RecordingModifier timesTen(0.0, 10.0);
    modifier.PUshModifier(&addOne);
    modifier.PUshModifier(&timesTen);
    // (1 + 1) x 10 = 20 and (2 + 1) x 10 = 30; in the other order the first row would give 1 x 10
    // + 1 = 11. Three rows are asked for and the source has two.
    EXPECT_EQ((std::vector<double>{20.0, 30.0}), song.Column(modifier, 0, 3, 1));
    EXPECT_EQ((std::vector<uint64_t>{0, 0}), addOne.states);
}

TEST(ParameterModifier, WithoutModifiersRowsPassButTheLabelIsStillNeeded) {
    Song song({"a"}, 1, Rows{{4.0}});
    ParameterModifier modifier(&song.source, &song.timing);
    EXPECT_EQ((std::vector<double>{4.0}), song.Column(modifier, 0, 1, 1));
    song.holder.SetLabel(nullptr);
    EXPECT_EQ("ParameterModifier::Read() Label is nullptr.", ErrorOf([&] { song.Column(modifier, 0, 1, 1); }));
    // The label is still null here, but row 3 is past the single row of the source, so the read
    // returns empty and raises no error.
    EXPECT_TRUE(song.Column(modifier, 3, 1, 1).empty());  // nothing read, nothing asked
}

TEST(ParameterModifier, AFailingModifierAndANullOneAreErrors) {
    Song song({"a"}, 1, Rows{{4.0}});
    ParameterModifier modifier(&song.source, &song.timing);
    EXPECT_EQ("ParameterModifier::PUshModifier() Modifier is nullptr.",
              ErrorOf([&] { modifier.PUshModifier(nullptr); }));
    RecordingModifier failing(1.0, 1.0);
    // A modifier reports failure by returning false, and Read() turns that into an error.
    failing.result = false;
    modifier.PUshModifier(&failing);
    EXPECT_EQ("Failed to modify parameters.", ErrorOf([&] { song.Column(modifier, 0, 1, 1); }));
}

struct TunerCase {
    double reproducibility;
    double tune;
    double value;
    double expected;
};

TEST(TimingTuner, PullsTowardTheMatchingGapInClosedForm) {
    // The gap for "a" is 4 in these cases. The first gives 4 + 1 x 0.5 x 6 = 7, a tune of 1 lands
    // on the gap itself, and a tune of -1 doubles the weight: 4 + 2 x 0.5 x 6 = 10. A value below
    // the gap is pulled up: 4 + 0.5 x 0.25 x (0 - 4) = 3.5.
    const TunerCase cases[] = {
        {0.5, 0.0, 10.0, 7.0}, {0.5, 1.0, 10.0, 4.0}, {0.5, -1.0, 10.0, 10.0},
        {1.0, 0.5, 10.0, 7.0}, {0.0, 0.0, 10.0, 4.0}, {0.25, 0.5, 0.0, 3.5},
    };
    for (const TunerCase& c : cases) {
        Song song({"a"}, 1, Rows{{c.value, 99.0}});
        TimingTuner tuner(&song.source, &song.timing, 0);
        // Two patterns match "a"; the earlier one, with gap 4, wins over the later 8, so the order
        // of the entries matters.
        ASSERT_TRUE(tuner.SetBasicTimingGaps({"*-k+*:1", "*-a+*:4", "*-a+*:8"}));
        ASSERT_TRUE(tuner.SetTimingReproducibility(c.reproducibility));
        ASSERT_TRUE(tuner.SetTimingTune(c.tune));
        const std::vector<double> values = song.Column(tuner, 0, 1, 2);
        ASSERT_EQ(1u, values.size());
        EXPECT_DOUBLE_EQ(c.expected, values[0]) << c.reproducibility << " " << c.tune;
        // Closed form: gap + (1 - tune) x reproducibility x (value - gap).
        EXPECT_DOUBLE_EQ(4.0 + (1.0 - c.tune) * c.reproducibility * (c.value - 4.0), values[0]);
        // The second column is not the tuned one and must come through unchanged.
        EXPECT_EQ(99.0, song.Column(tuner, 0, 1, 2, 1)[0]);
    }
}

TEST(TimingTuner, WithoutAMatchingGapTheValueIsPulledTowardZero) {
    Song song({"a", "k"}, 1, Rows{{6.0}, {6.0}});
    TimingTuner tuner(&song.source, &song.timing, 0);
    ASSERT_TRUE(tuner.SetTimingTune(0.5));
    // A phoneme without a gap counts as having gap 0: 0 + 0.5 x (6 - 0) = 3.
    EXPECT_EQ((std::vector<double>{3.0, 3.0}), song.Column(tuner, 0, 2, 1));
    // New gaps take effect on the next read without opening again: "k" becomes 2 + 0.5 x (6 - 2) =
    // 4, while "a" still has no match and stays at 3.
    ASSERT_TRUE(tuner.SetBasicTimingGaps({"*-k+*:2"}));
    EXPECT_EQ((std::vector<double>{3.0, 4.0}), song.Column(tuner, 0, 2, 1));
}

TEST(TimingTuner, UntouchedSettingsPassRowsEvenWithoutALabel) {
    Song song({"a"}, 1, Rows{{6.0}});
    TimingTuner tuner(&song.source, &song.timing, 0);
    song.holder.SetLabel(nullptr);
    // A tune of 0 and a reproducibility of 1 give a factor of 1, which returns the value whatever
    // the gap, so no label is needed.
    EXPECT_EQ((std::vector<double>{6.0}), song.Column(tuner, 0, 1, 1));
    ASSERT_TRUE(tuner.SetTimingTune(0.5));
    // With a setting changed the label is needed, and a null one is reported as "Not opened."
    EXPECT_EQ("TimingTuner::Read() Not opened.", ErrorOf([&] { song.Column(tuner, 0, 1, 1); }));
}

TEST(TimingTuner, GapEntries) {
    struct Case {
        std::vector<std::string> entries;
        bool accepted;
        uint64_t pairs;
    };
    // A refused list is not rolled back: the pairs read before the bad entry stay, as in the "no
    // separator" case, which leaves one. A number too large for a double, such as 1e999, is
    // refused like one that is not a number.
    const Case cases[] = {
        {{"*-a+*:4"}, true, 1},
        {{"*-a+*::4.5"}, true, 1},  // a run of separators is one
        {{}, true, 0},
        {{"*-a+*:4", "no separator"}, false, 1},
        {{"*-a+*:4:5"}, false, 0},
        {{"*-a+*:"}, false, 0},
        {{"*-a+*:four"}, false, 0},
        {{"*-a+*:1e999"}, false, 0},
        {{":4"}, false, 0},
        {{"*-" + std::string(300, 'a') + "+*:4"}, false, 0},  // no label holds such a context
    };
    for (const Case& c : cases) {
        Song song({"a"}, 1, Rows{{1.0}});
        TimingTuner tuner(&song.source, &song.timing, 0);
        // Starts from two pairs, a count that no case expects, so a list that was left untouched
        // would show.
        ASSERT_TRUE(tuner.SetBasicTimingGaps({"*-i+*:1", "*-u+*:2"}));
        EXPECT_EQ(c.accepted, tuner.SetBasicTimingGaps(c.entries)) << ::testing::PrintToString(c.entries);
        EXPECT_EQ(c.pairs, tuner.GetGapCount()) << ::testing::PrintToString(c.entries);
    }
}

TEST(TimingTuner, AnUnreadablePatternIsReportedWhenRead) {
    Song song({"a"}, 1, Rows{{1.0}});
    TimingTuner tuner(&song.source, &song.timing, 0);
    // The setter splits off the number but does not judge the pattern, so a bad pattern is
    // accepted here and fails at the read.
    ASSERT_TRUE(tuner.SetBasicTimingGaps({"a^b:3"}));
    // With neutral settings the gap would have no influence on the result, so the tune is set to
    // make it count.
    ASSERT_TRUE(tuner.SetTimingTune(1.0));
    EXPECT_EQ("TimingTuner::Read() Failed to get label pattern.", ErrorOf([&] { song.Column(tuner, 0, 1, 1); }));
}

TEST(TimingTuner, SettersKeepTheirValueOnARefusalAndClearResetsThem) {
    Song song({"a"}, 1, Rows{{1.0}});
    TimingTuner tuner(&song.source, &song.timing, 0);
    ASSERT_TRUE(tuner.SetTimingTune(-0.25));
    ASSERT_TRUE(tuner.SetTimingReproducibility(0.5));
    // The accepted values elsewhere include the tunes -1 and 1 and the reproducibilities 0 and 1;
    // these three lie just outside or beyond them.
    EXPECT_FALSE(tuner.SetTimingTune(1.5));
    EXPECT_FALSE(tuner.SetTimingReproducibility(-0.1));
    EXPECT_FALSE(tuner.SetTimingReproducibility(1.01));
    EXPECT_EQ(-0.25, tuner.GetTimingTune());
    EXPECT_EQ(0.5, tuner.GetTimingReproducibility());
    ASSERT_TRUE(tuner.SetBasicTimingGaps({"*-a+*:4"}));
    tuner.Clear();
    // Clear() goes back to the neutral pair, tune 0 and reproducibility 1, under which rows pass
    // unchanged.
    EXPECT_EQ(0.0, tuner.GetTimingTune());
    EXPECT_EQ(1.0, tuner.GetTimingReproducibility());
    EXPECT_EQ(0u, tuner.GetGapCount());
}

TEST(TimingTuner, ARowWithoutTheTunedColumnIsRefusedBeforeReading) {
    Song song({"a"}, 1, Rows{{1.0}});
    // Columns count from zero, so tuning column 1 needs rows at least two wide, and this song has
    // one column.
    TimingTuner tuner(&song.source, &song.timing, 1);
    GeneratedParameters<double> out(1, 1);
    EXPECT_EQ("TimingTuner::Read() Dimension of parameters is wrong.", ErrorOf([&] { tuner.Read(1, out); }));
    // The width is checked first, so a refused read takes nothing from the source.
    EXPECT_EQ(0, song.source.reads);
}

struct RealignmentSong {
    // The score is given timing, analyzer and holder, so it is declared after the three of them.
    RealignmentSong() : timing(&holder, 1), score(&timing, analyzer, &holder) {
        for (const char* phoneme : {"k", "a", "s", "a"}) label.Add(ContextsOfPhoneme(phoneme), 1, LabelTime());
        holder.SetLabel(&label);
        timing.Open();
    }

    // Rows are two wide: the score comes first, and the second value is checked to be 0 on each
    // row read. The list returned is cut to the rows delivered.
    std::vector<double> Scores(uint64_t first, uint64_t count) {
        score.Seek(static_cast<int32_t>(first), FROM_BEGIN);
        GeneratedParameters<double> out(count, 2);
        const uint64_t read = score.Read(count, out);
        std::vector<double> values;
        for (uint64_t i = 0; i < read; ++i) {
            values.push_back(out.GetVector(i)[0]);
            EXPECT_EQ(0.0, out.GetVector(i)[1]);
        }
        return values;
    }

    AnalyzedLabel label;
    LabelHolder holder;
    LabelAnalyzer analyzer{kSingerLabelTemplate};
    PdfSequenceInfoGenerator timing;
    DnnRealignmentScore score;
};

TEST(DnnRealignmentScore, CorePatternsScoreOneAndEverythingElseZero) {
    RealignmentSong song;
    ASSERT_TRUE(song.score.SetCorePatterns({}));
    // An empty list is accepted and matches no phoneme.
    EXPECT_EQ((std::vector<double>{0, 0, 0, 0}), song.Scores(0, 4));
    ASSERT_TRUE(song.score.SetCorePatterns({"*-i+*", "*-a+*"}));
    // One matching pattern is enough, so both "a" phonemes, at rows 1 and 3, score 1. Asking for
    // ten rows gives the four there are.
    EXPECT_EQ((std::vector<double>{0, 1, 0, 1}), song.Scores(0, 10));
    EXPECT_EQ(4u, song.score.GetPosition());
    EXPECT_EQ((std::vector<double>{0, 1}), song.Scores(2, 10));
    EXPECT_TRUE(song.Scores(4, 3).empty());
    // A position past the end reads as empty, just like one exactly at the end.
    EXPECT_TRUE(song.Scores(9, 3).empty());
}

TEST(DnnRealignmentScore, OneUnreadablePatternKeepsNone) {
    RealignmentSong song;
    ASSERT_TRUE(song.score.SetCorePatterns({"*-a+*"}));
    // The refusal drops the pattern set before as well as "*-k+*", which came ahead of the bad
    // one. TimingTuner differs: it keeps the gap pairs that precede a bad entry.
    EXPECT_FALSE(song.score.SetCorePatterns({"*-k+*", "a^b", "*-s+*"}));
    EXPECT_EQ(0u, song.score.GetPatternCount());
    EXPECT_FALSE(song.score.SetCorePatterns({"*-k+*", "*-" + std::string(300, 'a') + "+*"}));
    EXPECT_EQ(0u, song.score.GetPatternCount());
    EXPECT_EQ((std::vector<double>{0, 0, 0, 0}), song.Scores(0, 4));
    EXPECT_EQ("LabelPattern::AddPattern() Pattern string is empty.",
              ErrorOf([&] { song.score.SetCorePatterns({""}); }));
}

TEST(DnnRealignmentScore, TheLabelIsCheckedBeforeTheRowWidth) {
    RealignmentSong song;
    GeneratedParameters<double> wide(1, 3);
    EXPECT_EQ("DnnRealignmentScore::Read() Dimension of parameter is wrong.",
              ErrorOf([&] { song.score.Read(1, wide); }));
    song.holder.SetLabel(nullptr);
    // The row is still too wide, so getting the label error now shows which check comes first.
    EXPECT_EQ("DnnRealignmentScore::GetLabel() Label is nullptr.", ErrorOf([&] { song.score.Read(1, wide); }));
    // Opening works without a label; it is asked for when a row is read. The refused reads have
    // left the position at 0.
    EXPECT_TRUE(song.score.Open());
    EXPECT_EQ(0u, song.score.GetPosition());
}

}  // namespace
