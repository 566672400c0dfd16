/*
 * Checks two adapters that work on labels and phoneme durations. ConverterFromPdfToParameter walks
 * a label through a PDF sequence and hands out, as one row per state, the distribution that a
 * decision-tree model picks for that phoneme and state. LabelContextTransformer copies a label on
 * Open(), rewrites chosen contexts in the copy, here with ConvertScoreFlag(), and passes timing
 * questions on to its source. The fixtures build a small song and a small model in memory, and the
 * expected rows come from asking the model directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/MemoryStream.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelContextExtractor.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/PdfSequenceInfoGenerator.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/timing/ConverterFromPdfToParameter.h"
#include "engine/timing/LabelContextTransformer.h"
#include "engine/voice/HmmModel.h"
#include "engine/voice/IParameterVectorModifier.h"
#include "engine/voice/LabelPatternPool.h"
#include "engine/voice/tests/HmmVoiceRecordWriter.h"
#include "engine/voice/tests/LabelFixtures.h"

using namespace nwsinger2;
using nwsinger2::testing::ContextsOfPhoneme;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::NumberedPdfs;
using nwsinger2::testing::PdfInfoOf;
using nwsinger2::testing::PdfRecord;
using nwsinger2::testing::WriteText;

namespace {

// Singer labels of the given phonemes, read as a PDF sequence of N states.
struct PhonemeSequence {
    // The sequence is built from the address of holder, so holder is declared before it. The
    // holder is given a pointer to the label, so a test can still add entries, or take the label
    // away, after construction.
    PhonemeSequence(const std::vector<const char*>& phonemes, uint64_t states) : sequence(&holder, states) {
        for (const char* phoneme : phonemes) label.Add(ContextsOfPhoneme(phoneme), 1, LabelTime(2.0, 3.0, 4.0, 5.0));
        holder.SetLabel(&label);
    }

    AnalyzedLabel label;
    LabelHolder holder;
    PdfSequenceInfoGenerator sequence;
};

// Two trees (states 0 and 1) that tell "a" from other phonemes.
constexpr const char* kTrees =
    "QS \"C-Vowel\" {*-a+*}\n{*}[2]\n{\n0 \"C-Vowel\" \"p_3\" \"p_2\"\n}\n{*}[3]\n{\n0 \"C-Vowel\" \"q_1\" "
    "\"q_2\"\n}\n";

// Loads a model from one stream that holds the tree text followed by the PDF record. The five
// distributions are split 3 and 2 between the two trees, which covers the highest leaf numbers,
// p_3 and q_2. A failed load shows in the loaded flag.
struct DurationModel {
    DurationModel(uint32_t vectorLength, bool msd) {
        const std::string trees = kTrees;
        const uint32_t pdfSize = vectorLength * 2 + (msd ? 1 : 0);
        const std::string pdfs = PdfRecord({3, 2}, NumberedPdfs(5, pdfSize));
        WriteText(stream, trees + pdfs);
        // Both ends of a range are inclusive, hence the - 1; the PDF range starts on the byte
        // right after the trees.
        const HmmDataRange treeRange{0, trees.size() - 1};
        const HmmDataRange pdfRange{trees.size(), trees.size() + pdfs.size() - 1};
        loaded = model.Load(stream, pdfRange, treeRange, vectorLength, 1, msd);
    }

    MemoryStream stream;
    // Analyzer, pool and model are each built on the one before, so they must stay in this order.
    LabelAnalyzer analyzer{kSingerLabelTemplate};
    LabelPatternPool pool{analyzer};
    HmmModel model{pool};
    bool loaded = false;
};

TEST(ConverterFromPdfToParameter, RowWidthFollowsTheModel) {
    struct Case {
        uint32_t vectorLength;
        bool msd;
        uint64_t width;
    };
    // A row has two values per dimension and one more for MSD: 5 x 2 = 10, 1 x 2 + 1 = 3 and 1 x 2
    // = 2.
    for (const Case& c : {Case{5, false, 10}, Case{1, true, 3}, Case{1, false, 2}}) {
        DurationModel model(c.vectorLength, c.msd);
        ASSERT_TRUE(model.loaded);
        PhonemeSequence song({"a"}, 2);
        ConverterFromPdfToParameter converter(&song.sequence, &song.sequence, model.model);
        EXPECT_EQ(c.width, converter.GetRowWidth());
        ASSERT_TRUE(converter.Open());
        GeneratedParameters<double> rows(2, c.width);
        ASSERT_EQ(2u, converter.Read(2, rows));
        // Row 1 is state 1 of the single phoneme, so this distribution comes from the second tree.
        const float* expected = model.model.GetPdfIndex(PdfInfoOf("a", 1));
        for (uint64_t v = 0; v < c.width; ++v) EXPECT_EQ(expected[v], rows.GetVector(1)[v]) << v;
    }
}

TEST(ConverterFromPdfToParameter, EveryStateOfEveryPhonemeGetsItsDistributionUntilTheEnd) {
    DurationModel model(1, false);
    ASSERT_TRUE(model.loaded);
    PhonemeSequence song({"a", "k", "a"}, 2);
    ConverterFromPdfToParameter converter(&song.sequence, &song.sequence, model.model);
    ASSERT_TRUE(converter.Open());
    // Seek() returns the new position; going back to 0 lets the read below start at the first row.
    EXPECT_EQ(4, converter.Seek(4, FROM_BEGIN));
    EXPECT_EQ(0, converter.Seek(0, FROM_BEGIN));
    GeneratedParameters<double> rows(10, 2);
    ASSERT_EQ(6u, converter.Read(10, rows));
    EXPECT_EQ(6u, converter.GetPosition());
    const char* phonemes[] = {"a", "k", "a"};
    for (uint64_t i = 0; i < 6; ++i) {
        // Rows run state by state within a phoneme: row 3 is phoneme 3 / 2 = 1, "k", in state 3 %
        // 2 = 1.
        const float* expected = model.model.GetPdfIndex(PdfInfoOf(phonemes[i / 2], i % 2));
        EXPECT_EQ(expected[0], rows.GetVector(i)[0]) << i;
        EXPECT_EQ(expected[1], rows.GetVector(i)[1]) << i;
    }
    // Rows 0 and 2 are both state 0, so the phoneme alone can make them differ. Without this check
    // the loop above would also pass if the tree questions had no effect.
    EXPECT_NE(rows.GetVector(0)[0], rows.GetVector(2)[0]);  // "a" and "k" differ
    EXPECT_EQ(0u, converter.Read(1, rows));
    EXPECT_EQ(6u, converter.GetPosition());
    converter.Close();
    EXPECT_EQ(0u, converter.GetPosition());
}

TEST(ConverterFromPdfToParameter, ReadErrors) {
    DurationModel model(1, false);
    PhonemeSequence song({"a"}, 2);
    ConverterFromPdfToParameter converter(&song.sequence, &song.sequence, model.model);
    ASSERT_TRUE(converter.Open());
    GeneratedParameters<double> wide(1, 3);
    EXPECT_EQ("ConverterFromPdfToParameter::Read() Dimension of parameter is wrong.",
              ErrorOf([&] { converter.Read(1, wide); }));
    // The next row has the right width, so the missing label is the fault that gets reported.
    song.holder.SetLabel(nullptr);
    GeneratedParameters<double> rows(1, 2);
    EXPECT_EQ("ConverterFromPdfToParameter::Read() Label is nullptr.", ErrorOf([&] { converter.Read(1, rows); }));

    LabelAnalyzer analyzer(kSingerLabelTemplate);
    LabelPatternPool pool(analyzer);
    HmmModel empty(pool);
    // The label is still null and the row is two wide, so this message shows that the zero
    // dimension is checked ahead of both.
    ConverterFromPdfToParameter unloaded(&song.sequence, &song.sequence, empty);
    EXPECT_EQ("ConverterFromPdfToParameter::Read() Parameter dimension is zero.",
              ErrorOf([&] { unloaded.Read(1, rows); }));
}

TEST(ConvertScoreFlag, ShowsTheTopEightOfThirtyTwoBits) {
    struct Case {
        std::string flag;
        std::string hex;
    };
    // The digits are read in base two, and bits 24 to 31 come out as two hex digits: a leading
    // 1010 gives 0xa0000000, hence "a0". The text "xx" comes back unchanged, and forty ones still
    // give "ff".
    const Case cases[] = {
        {"1010" + std::string(28, '0'), "a0"},
        {"00000001" + std::string(24, '0'), "01"},
        {"11111111" + std::string(24, '1'), "ff"},
        {"xx", "xx"},
        {"10000000", "00"},  // eight digits are the low bits
        {"", "00"},
        {"1x1", "00"},  // the scan ends at the first other character
        {std::string(40, '1'), "ff"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.hex, ConvertScoreFlag(c.flag)) << c.flag;
}

TEST(LabelContextTransformer, RewritesItsOwnCopyAndForwardsTheTiming) {
    PhonemeSequence song({"a", "k"}, 3);
    const uint64_t flag = nwsinger2::testing::SingerContextIndex('e', 50);
    FixedLengthStringList contexts = ContextsOfPhoneme("k");
    // As bits this is 0x10000000, whose top eight read "10" in hex.
    contexts.Set(flag, ("0001" + std::string(28, '0')).c_str());
    song.label.Add(contexts, 7, LabelTime(1.0, 2.0, 3.0, 4.0));

    LabelContextTransformer transformer(&song.sequence);
    transformer.AddTransformation(flag, ConvertScoreFlag);
    ASSERT_TRUE(transformer.Open());
    const ILabel* copy = transformer.GetLabel();
    ASSERT_EQ(3u, copy->GetSize());
    EXPECT_STREQ("10", copy->GetContexts(2).Get(flag));
    EXPECT_STRNE("10", song.label.GetContexts(2).Get(flag));
    EXPECT_EQ(7, copy->GetFlag(2));
    EXPECT_EQ(3.0, copy->GetDuration(2));
    EXPECT_EQ(4.0, copy->GetAuxiliaryTime(2));
    EXPECT_EQ(1.0, dynamic_cast<const ILabelWithTime*>(copy)->GetBeginTime(2));
    EXPECT_EQ(2.0, dynamic_cast<const ILabelWithTime*>(copy)->GetEndTime(2));
    // Context 4 has no transformation, so it is carried over as it was.
    EXPECT_STREQ(song.label.GetContexts(0).Get(4), copy->GetContexts(0).Get(4));

    // With three states of one frame each, frame 4 falls in phoneme 4 / 3 = 1, state 4 % 3 = 1.
    EXPECT_EQ(1u, transformer.GetTimingInfo(4).phonemeIndex);
    EXPECT_EQ(1u, transformer.GetTimingInfo(4).stateIndex);
    EXPECT_EQ(1u, transformer.GetPdfDuration(1, 2));
    transformer.Close();
    // After Close() the returned label can still be asked for its size, but it holds no entries.
    EXPECT_EQ(0u, transformer.GetLabel()->GetSize());
}

TEST(LabelContextTransformer, FailsToOpenWhenAnEntryLacksTheContext) {
    PhonemeSequence song({"a"}, 1);
    LabelContextTransformer transformer(&song.sequence);
    // Indices start at zero, so the count itself is one past the last context.
    transformer.AddTransformation(kSingerContextCount, ConvertScoreFlag);
    EXPECT_FALSE(transformer.Open());

    PhonemeSequence unlabelled({}, 1);
    unlabelled.holder.SetLabel(nullptr);
    LabelContextTransformer withoutLabel(&unlabelled.sequence);
    // No transformation is registered here, so the missing label alone makes Open() fail.
    EXPECT_FALSE(withoutLabel.Open());
}

TEST(LabelContextTransformer, ScoreFlagConversionsOnlyForExtractorsThatFoundTheirContext) {
    const LabelAnalyzer analyzer(kSingerLabelTemplate);
    const LabelContextExtractor found(analyzer, "/E:", "]");
    const LabelContextExtractor missing(analyzer, "<", ">");
    ASSERT_TRUE(found.IsValid());
    ASSERT_FALSE(missing.IsValid());
    PhonemeSequence song({"a"}, 1);
    FixedLengthStringList contexts = ContextsOfPhoneme("a");
    // The index is cast to unsigned, which is why IsValid() is asserted first. The bits make
    // 0xc0000000, so "c0" is expected.
    contexts.Set(static_cast<uint64_t>(found.GetIndex()), ("11" + std::string(30, '0')).c_str());
    song.label.Add(contexts, 0, LabelTime());
    LabelContextTransformer transformer(&song.sequence);
    // The extractor that found nothing and the null pointer must be passed over, so that Open() is
    // not asked to rewrite a context the entries lack.
    transformer.AddScoreFlagConversions({&found, &missing, nullptr});
    ASSERT_TRUE(transformer.Open());
    EXPECT_STREQ("c0", transformer.GetLabel()->GetContexts(1).Get(static_cast<uint64_t>(found.GetIndex())));
}

}  // namespace
