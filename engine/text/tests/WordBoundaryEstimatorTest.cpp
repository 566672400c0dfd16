#include "engine/text/WordBoundaryEstimator.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace nwsinger2;

namespace {

// Words given as "h,ax|l,ow" (syllables and phonemes) or as a mark's text
// when they start with "#" ("#," is a comma).
void FillBoundaryWords(StructuredText& text, const std::vector<std::string>& words) {
    StructuredText::DataManager& data = text.GetDataManager();
    for (const std::string& spec : words) {
        const bool mark = spec[0] == '#';
        StructuredText::Word& word = *data.InsertWord(data.GetWordCount(), mark ? spec.substr(1) : spec, mark, false);
        if (mark) continue;
        std::stringstream syllables(spec);
        std::string syllable;
        while (std::getline(syllables, syllable, '|')) {
            StructuredText::Syllable added;
            std::stringstream phonemes(syllable);
            std::string phoneme;
            while (std::getline(phonemes, phoneme, ',')) added.AddPhoneme(StructuredText::Phoneme(phoneme, "c"));
            word.GetSyllables().push_back(added);
        }
    }
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string piece;
    while (in >> piece) out.push_back(piece);
    return out;
}

// Each list as its phonemes joined by blanks, "/" after one followed by a
// pause, lists separated by " | ".
std::string Lists(const WordBoundaryEstimator::Result& result) {
    std::string out;
    for (uint64_t k = 0; k < result.GetSize(); ++k) {
        if (k > 0) out += " | ";
        const std::vector<std::string>& list = result.GetPhonemeList(k);
        for (size_t j = 0; j < list.size(); ++j) out += (j > 0 ? " " : "") + list[j];
        if (result.GetPause(k)) out += " /";
    }
    return out;
}

// Word texts with "/" after a word that ends an acoustic phrase.
std::string Phrases(const StructuredText& text) {
    std::string out;
    const StructuredText::DataManager& data = text.GetDataManager();
    for (uint64_t i = 0; i < data.GetWordCount(); ++i) {
        const StructuredText::Word* word = data.GetWord(i);
        out += (i > 0 ? " " : "") + word->GetText();
        if (data.IsEndOfAcousticPhrase(word)) out += "/";
    }
    return out;
}

}  // namespace

TEST(WordBoundaryEstimator, AssignsTheSungPhonemesToWords) {
    struct Case {
        const char* sung;
        const char* lists;
    } cases[] = {
        {"h ax l ow w ao t ax r", "h ax l ow | w ao t ax r"},         // as the dictionary says
        {"h ax l ow pau w ao t ax r", "h ax l ow / | w ao t ax r"},   // a pause after hello
        {"h ax l ow s w ao t ax r", "h ax l ow | s w ao t ax r"},     // an extra phoneme joins the next word
        {"sil h ax sil l ow w ao t ax r sil", "h ax l ow | w ao t ax r"},  // silences are ignored
        {"h ax l ow w ao tt ax", "h ax l ow | w ao tt ax"},           // a substitution and a drop
        {"h l ow w ao t ax r pau", "h l ow | w ao t ax r /"},
    };
    for (const Case& c : cases) {
        StructuredText text;
        FillBoundaryWords(text, {"h,ax|l,ow", "w,ao|t,ax,r", "#."});
        WordBoundaryEstimator estimator;
        WordBoundaryEstimator::Result result;
        ASSERT_TRUE(estimator.Estimate(text, Split(c.sung), result)) << c.sung;
        EXPECT_EQ(Lists(result), c.lists) << c.sung;
        // A successful estimation drops its lattice.
        EXPECT_EQ(estimator.GetNetwork().GetStateCount(), 0u);
        EXPECT_TRUE(estimator.GetSymbols().IsEmpty());
    }
}

TEST(WordBoundaryEstimator, RefusesWhatCannotBeConsumedAndEmptyTexts) {
    StructuredText text;
    FillBoundaryWords(text, {"h,ax|l,ow", "#."});
    WordBoundaryEstimator estimator;
    WordBoundaryEstimator::Result result;
    // A pause only at a word end, and a phoneme the lattice does not know.
    EXPECT_FALSE(estimator.Estimate(text, Split("pau h ax l ow"), result));
    EXPECT_FALSE(estimator.Estimate(text, Split("h ax l ow pau pau"), result));
    EXPECT_EQ(result.GetSize(), 0u);

    StructuredText marks;
    FillBoundaryWords(marks, {"#,", "#."});
    EXPECT_FALSE(estimator.Estimate(marks, Split("h ax"), result));
    EXPECT_FALSE(estimator.Estimate(marks, {}, result));
    EXPECT_EQ(estimator.GetNetwork().GetStateCount(), 0u);
}

TEST(WordBoundaryEstimator, RefusesPhonemeNamesThatWouldChangeTheLattice) {
    const char* const refused[] = {"", "a b", "a\tb", "a\nb", "a\r", "<eps>", "<wb>", "<wb_pau>", "0x41", "0xfF"};
    for (const char* name : refused) {
        // Given with the sung phonemes...
        StructuredText text;
        FillBoundaryWords(text, {"h,ax", "#."});
        WordBoundaryEstimator estimator;
        WordBoundaryEstimator::Result result;
        EXPECT_FALSE(estimator.Estimate(text, {"h", name, "ax"}, result)) << name;
        EXPECT_EQ(estimator.GetNetwork().GetStateCount(), 0u) << name;
        // ...or in a word's own phonemes, as a typed pronunciation gives them.
        StructuredText typed;
        FillBoundaryWords(typed, {"h,ax", "#."});
        typed.GetDataManager().GetWord(0)->GetSyllables()[0].AddPhoneme(StructuredText::Phoneme(name, "c"));
        EXPECT_FALSE(estimator.Estimate(typed, {"h", "ax"}, result)) << name;
        EXPECT_EQ(result.GetSize(), 0u);
    }
    for (const char* name : {"0x4", "0x4g", "<wbx>", "eps", "ax0"}) {
        EXPECT_TRUE(WordBoundaryEstimator::IsAcceptedPhonemeName(name)) << name;
    }
    // A long given list cannot make the lattice grow past the words' length.
    StructuredText text;
    FillBoundaryWords(text, {"h,ax", "#."});
    WordBoundaryEstimator estimator;
    ASSERT_TRUE(estimator.BuildLattice(text, {"4000000000", "h", "ax"}));
    EXPECT_EQ(estimator.GetNetwork().GetStateCount(), 4u);
}

TEST(WordBoundaryEstimator, LatticeWeightsGrowWithThePosition) {
    StructuredText text;
    FillBoundaryWords(text, {"a,b,c,d"});
    WordBoundaryEstimator estimator;
    ASSERT_TRUE(estimator.BuildLattice(text, {"a", "b", "x"}));
    const WfstNetwork& network = estimator.GetNetwork();
    // Four phonemes and the word end: states 0 to 5, 5 final.
    ASSERT_EQ(network.GetStateCount(), 6u);
    EXPECT_TRUE(network.IsFinal(5));
    const uint32_t x = estimator.GetSymbols().Get("x");
    const uint32_t d = estimator.GetSymbols().Get("d");
    double insertion = 0.0;
    double deletion = 0.0;
    double match = -1.0;
    for (uint64_t arc = network.GetFirstArc(3); arc < network.GetFirstArc(3) + network.GetStateArcCount(3); ++arc) {
        if (network.GetNextState(arc) == 3 && network.GetInputLabel(arc) == x) insertion = network.GetArcWeight(arc);
        if (network.GetNextState(arc) == 4 && network.GetInputLabel(arc) == 0) deletion = network.GetArcWeight(arc);
        if (network.GetNextState(arc) == 4 && network.GetInputLabel(arc) == d) match = network.GetArcWeight(arc);
    }
    EXPECT_EQ(insertion, 0.9997);
    EXPECT_EQ(deletion, 1.0003);
    EXPECT_EQ(match, 0.0);
    // The inventory (a b c d x) loops on every phoneme state and substitutes
    // on every phoneme arc: 5 loops, a match, a drop and 4 substitutes.
    EXPECT_EQ(network.GetStateArcCount(3), 11u);
    // The word end: a boundary and a paused boundary.
    EXPECT_EQ(network.GetStateArcCount(4), 2u);
}

TEST(WordBoundaryEstimator, ConfiguredSilenceAndPause) {
    WordBoundaryEstimator estimator;
    Configuration configuration;
    configuration.Set("SILENCE_PHONEME", "");
    configuration.Set("PAUSE_PHONEME", "br");
    ASSERT_TRUE(estimator.SetConfiguration(configuration));
    EXPECT_EQ(estimator.GetSilencePhoneme(), "sil");
    EXPECT_EQ(estimator.GetPausePhoneme(), "br");
    StructuredText text;
    FillBoundaryWords(text, {"a", "b", "#."});
    WordBoundaryEstimator::Result result;
    ASSERT_TRUE(estimator.Estimate(text, Split("a br b"), result));
    EXPECT_EQ(Lists(result), "a / | b");
}

TEST(WordBoundaryEstimator, ApplyResultMovesPhraseEndsOntoMarks) {
    StructuredText text;
    FillBoundaryWords(text, {"a", "#,", "b", "c", "#."});
    StructuredText::DataManager& data = text.GetDataManager();
    data.SetEndOfAcousticPhrase(data.GetWord(2), true);
    WordBoundaryEstimator::Result result;
    result.Add({"a"}, true);
    result.Add({"b"}, false);
    result.Add({"c"}, true);
    ASSERT_TRUE(WordBoundaryEstimator::ApplyResult(result, text));
    EXPECT_EQ(Phrases(text), "a ,/ b c ./") << "a pause after a moves onto the comma";

    WordBoundaryEstimator::Result shorter;
    shorter.Add({"a"}, false);
    EXPECT_FALSE(WordBoundaryEstimator::ApplyResult(shorter, text));
    EXPECT_THROW(shorter.GetPhonemeList(1), std::range_error);
    shorter.Clear();
    EXPECT_EQ(shorter.GetSize(), 0u);
}
