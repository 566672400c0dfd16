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

constexpr uint64_t kJapaneseLanguage = 1;
constexpr uint64_t kSingleVoice = 3;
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
// The syllable groups (previous a1, current b1, next c1, each five contexts:
// phoneme count, place from the front and from the back, language, text), the
// phoneme's place in its syllable (p12 to p15), the syllable counts of the
// previous, current and next note (d6, e6, f6) and the per-measure counts.
constexpr size_t kA1 = 16;
constexpr size_t kB1 = 21;
constexpr size_t kC1 = 26;
constexpr size_t kP12 = 11;
constexpr size_t kP13 = 12;
constexpr size_t kP14 = 13;
constexpr size_t kP15 = 14;
constexpr size_t kD6 = 36;
constexpr size_t kE6 = 45;
constexpr size_t kF6 = 105;
constexpr size_t kJ1 = 115;
constexpr size_t kJ2 = 116;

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
                ASSERT_EQ(score.AddNote(960, lyric, pitch++, false, false, 0, 0, kSingleVoice, false, kJapaneseLanguage), 0);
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
    // The given contexts of an entry, joined by blanks.
    static std::string Contexts(const AnalyzedLabel& label, uint64_t entry, const std::vector<size_t>& contexts) {
        std::string text;
        for (size_t c : contexts) text += (text.empty() ? "" : " ") + Context(label, entry, c);
        return text;
    }
    static std::string SyllableGroup(const AnalyzedLabel& label, uint64_t entry, size_t first) {
        return Contexts(label, entry, {first, first + 1, first + 2, first + 3, first + 4});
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

TEST_F(LabelMaker, NotesOfTwoSyllablesGiveEachSyllableItsOwnContexts) {
    // さ | か な | きょ う and the closing pause: "かな" and "きょう" are sung on
    // one note each.
    Analyze({"さ", "かな", "きょう"});
    const AnalyzedLabel label = Make(1, Options(false, 1, 2));
    ASSERT_EQ(label.GetSize(), 10u);
    const std::string none = "xx xx xx xx xx";
    const struct {
        // p2 to p6: the phoneme between its two neighbours on each side
        const char* phonemes;
        // p12 to p15: place from the front and the back of the syllable,
        // distance from and to its vowel
        const char* place;
        std::string previous, current, next;
        // d6 e6 f6
        const char* noteSyllables;
    } rows[] = {
        {"xx xx s a k", "1 2 xx 1", none, "2 1 1 JPN 0", "2 1 2 JPN 0", "xx 1 2"},
        {"xx s a k a", "2 1 xx xx", none, "2 1 1 JPN 0", "2 1 2 JPN 0", "xx 1 2"},
        {"s a k a n", "1 2 xx 1", "2 1 1 JPN 0", "2 1 2 JPN 0", "2 2 1 JPN 0", "1 2 2"},
        {"a k a n a", "2 1 xx xx", "2 1 1 JPN 0", "2 1 2 JPN 0", "2 2 1 JPN 0", "1 2 2"},
        {"k a n a ky", "1 2 xx 1", "2 1 2 JPN 0", "2 2 1 JPN 0", "2 1 2 JPN 0", "1 2 2"},
        {"a n a ky o", "2 1 xx xx", "2 1 2 JPN 0", "2 2 1 JPN 0", "2 1 2 JPN 0", "1 2 2"},
        {"n a ky o u", "1 2 xx 1", "2 2 1 JPN 0", "2 1 2 JPN 0", "1 2 1 JPN 0", "2 2 xx"},
        {"a ky o u pau", "2 1 xx xx", "2 2 1 JPN 0", "2 1 2 JPN 0", "1 2 1 JPN 0", "2 2 xx"},
        {"ky o u pau xx", "1 1 xx xx", "2 1 2 JPN 0", "1 2 1 JPN 0", none, "2 2 xx"},
        {"o u pau xx xx", "1 1 xx xx", "1 2 1 JPN 0", "1 1 1 xx xx", none, "2 1 xx"},
    };
    for (uint64_t i = 0; i < label.GetSize(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Contexts(label, i, {kP2, kP3, kP4, kP5, kP6}), rows[i].phonemes);
        EXPECT_EQ(Contexts(label, i, {kP12, kP13, kP14, kP15}), rows[i].place);
        EXPECT_EQ(SyllableGroup(label, i, kA1), rows[i].previous);
        EXPECT_EQ(SyllableGroup(label, i, kB1), rows[i].current);
        EXPECT_EQ(SyllableGroup(label, i, kC1), rows[i].next);
        EXPECT_EQ(Contexts(label, i, {kD6, kE6, kF6}), rows[i].noteSyllables);
        // Six syllables (the pause's one too) and four notes, in one measure.
        EXPECT_EQ(Contexts(label, i, {kJ1, kJ2}), "6 4");
    }
}

TEST_F(LabelMaker, PerMeasureCountsStopAt99) {
    // 127 notes of 30 ticks and the closing rest of 30 fill one 4/4 measure:
    // 128 syllables and 128 notes in it.
    NWScore score;
    for (int n = 0; n < 127; ++n)
        ASSERT_EQ(score.AddNote(30, "か", 60, false, false, 0, 0, kSingleVoice, false, kJapaneseLanguage), 0);
    ASSERT_EQ(analyzer.Analyze(score, analysed), 0);
    const AnalyzedLabel label = Make(1, Options(false, 1, 2));
    ASSERT_EQ(label.GetSize(), 255u);
    for (uint64_t i : {uint64_t{0}, uint64_t{254}}) EXPECT_EQ(Contexts(label, i, {kJ1, kJ2}), "99 99") << i;
}
