/*
 * Checks how a spelling that has no dictionary entry becomes syllables of phonemes. A CRF tags the
 * letters to cut the word, features are made from each syllable's letters and position, and three
 * stored trees turn them into onset, nucleus and coda. The analyzer therefore needs both a loaded
 * CRF and a stored form before it is given letters. Its syllables are appended to the caller's
 * word, where the tests read them back.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/text/CrfClassifier.h"
#include "engine/text/EnglishUnknownWordAnalyzer.h"
#include "engine/text/StructuredText.h"
#include "engine/text/tests/CrfModelWriter.h"
#include "engine/text/tests/EnglishAnalyzerForms.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

// Ends a syllable after every a.
CrfModelSpec SyllableModel() {
    // The single weighted feature gives an a the score 0 for label 0 and 1 for label 1, so it is
    // tagged 1 and closes its syllable. Other letters have no weighted feature and stay inside
    // one: banana is cut into ba, na, na.
    CrfModelSpec spec;
    spec.labels = {"0", "1"};
    spec.templates = {"U00:%x[0,0]"};
    spec.weights = {{"U00:a", {0.0f, 1.0f}}};
    return spec;
}

// A failed ASSERT_TRUE returns from this helper but not from the test that called it, which then
// goes on with a CRF that is not loaded.
void LoadCrf(CrfClassifier& crf, const CrfModelSpec& spec) {
    const std::vector<uint8_t> bytes = CrfModelWriter::Write(spec);
    ConstMemoryStream stream(bytes.data(), bytes.size());
    ASSERT_TRUE(crf.Load(stream)) << crf.GetLastError();
}

// Unreadable bytes surface as an exception from FromStream, so a test can wrap this call in
// EXPECT_THROW.
void Load(EnglishUnknownWordAnalyzer& analyzer, const std::vector<uint8_t>& bytes) {
    MemoryStream stream;
    FillStream(stream, bytes);
    analyzer.FromStream(stream);
}

// Syllables as "p,p|p".
std::string Phonemes(const StructuredText::Word& word) {
    std::string out;
    // Each phoneme is written as name/type, as in b/c,aa1/v, so a wrong type fails the comparison
    // just as a wrong name does.
    for (const StructuredText::Syllable& syllable : word.GetSyllables()) {
        if (!out.empty()) out += "|";
        std::string part;
        for (const StructuredText::Phoneme& phoneme : syllable.phonemes) {
            part += (part.empty() ? "" : ",") + phoneme.name + "/" + phoneme.type;
        }
        out += part;
    }
    return out;
}

SyllableInfo Syllable(const std::string& text, uint64_t index, uint64_t number) {
    SyllableInfo info;
    info.SetText(text);
    // The index counts from zero and must be below the number of syllables, or the setter throws.
    info.SetSyllablePosition(index, number);
    return info;
}

std::string JoinedFeatures(const std::vector<std::string>& features) {
    std::string out;
    for (const std::string& feature : features) out += (out.empty() ? "" : " ") + feature;
    return out;
}

}  // namespace

// Each list starts with the letter count, the syllable's index and how many syllables follow it;
// spelling windows come next, filled up with "-" to a fixed width. For streaks the onset list
// takes s, st, str from the front, r, tr, str back from the end of the onset, and e, ea from the
// vowels after it. The trees pick features by position, so order and padding matter as much as
// content.
TEST(EnglishUnknownWordAnalyzer, FeaturesWindowTheSyllableSpelling) {
    const struct {
        SyllableInfo syllable;
        const char* onset;
        const char* nucleus;
        const char* coda;
        const char* why;
    } cases[] = {
        {Syllable("to", 0, 2), "2 0 1 t to to- t -t --t o o-", "2 0 1 to- o-- --- -to --t --- o o- o -o t -t - --",
         "2 0 1 o to -to - -- --- o -o", "a two-letter syllable"},
        {Syllable("rh", 1, 2), "2 1 0 r rh rh- h rh -rh - --", "2 1 0 rh- h-- --- -rh --r --- - -- - -- h rh h h-",
         "2 1 0 h rh -rh h h- h-- - --", "no vowel letter: the onset is all, the coda all but the first"},
        {Syllable("streaks", 0, 1), "7 0 0 s st str r tr str e ea", "7 0 0 str tre rea aks eak rea e ea a ea r tr k ks",
         "7 0 0 s ks aks k ks ks- a ea", "runs of vowels"},
        {Syllable("a", 0, 1), "1 0 0 a a- a-- - -- --- a a-", "1 0 0 a-- --- --- --a --- --- a a- a -a - -- - --",
         "1 0 0 a -a --a - -- --- a -a", "a one-letter word: index 0, none after it"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JoinedFeatures(EnglishUnknownWordAnalyzer::MakeOnsetFeatures(c.syllable)), c.onset) << c.why;
        EXPECT_EQ(JoinedFeatures(EnglishUnknownWordAnalyzer::MakeNucleusFeatures(c.syllable)), c.nucleus) << c.why;
        EXPECT_EQ(JoinedFeatures(EnglishUnknownWordAnalyzer::MakeCodaFeatures(c.syllable)), c.coda) << c.why;
    }
}

TEST(EnglishUnknownWordAnalyzer, PronouncesWordsSyllableBySyllable) {
    CrfClassifier crf;
    LoadCrf(crf, SyllableModel());
    EnglishUnknownWordAnalyzer analyzer(&crf);
    Load(analyzer, UnknownWordAnalyzerForm());
    const struct {
        const char* text;
        const char* phonemes;
        const char* why;
    } cases[] = {
        {"banana", "b/c,aa1/v|n/c,aa0/v|n/c,aa0/v", "stress on the first vowel only"},
        {"BaNaNa", "b/c,aa1/v|n/c,aa0/v|n/c,aa0/v", "letters are lower-cased"},
        {"don't", "aa1/v,n/c,t/c", "the apostrophe is dropped; \"-\" gives no onset; a coda of two pieces"},
        {"t", "aa1/v,n/c,t/c", "one letter is one syllable"},
        {"123", "", "no letters: nothing added"},
        {"?!", "", "punctuation only: nothing added"},
    };
    for (const auto& c : cases) {
        StructuredText text;
        // Syllables are appended, so each case needs a fresh word; a shared one would still hold
        // the phonemes of the case before.
        StructuredText::Word& word = *text.GetDataManager().InsertWord(0, c.text, false, false);
        EXPECT_TRUE(analyzer.AnalyzeWord(c.text, word)) << c.why;
        EXPECT_EQ(Phonemes(word), c.phonemes) << c.why;
    }
}

TEST(EnglishUnknownWordAnalyzer, SyllablesAreAppendedAfterExistingOnes) {
    CrfClassifier crf;
    LoadCrf(crf, SyllableModel());
    EnglishUnknownWordAnalyzer analyzer(&crf);
    Load(analyzer, UnknownWordAnalyzerForm());
    StructuredText text;
    // The word's own text is rock-ba but only ba is passed to AnalyzeWord: the spelling comes from
    // the argument, and the word just receives the result behind the r it already has.
    StructuredText::Word& word = *text.GetDataManager().InsertWord(0, "rock-ba", false, false);
    StructuredText::Syllable first;
    first.AddPhoneme({"r", "c"});
    word.GetSyllables().push_back(first);
    ASSERT_TRUE(analyzer.AnalyzeWord("ba", word));
    EXPECT_EQ(Phonemes(word), "r/c|b/c,aa1/v");
}

TEST(EnglishUnknownWordAnalyzer, TreeWithoutAnAnswerKeepsTheSyllablesBeforeIt) {
    CrfClassifier crf;
    LoadCrf(crf, SyllableModel());
    EnglishUnknownWordAnalyzer analyzer(&crf);
    // The first tree looks at feature 1, the syllable's index, and has an answer for 0 but no
    // default. In banana syllable 0 gets b, and syllable 1 finds no answer, so the analysis stops
    // there. The other two trees give the constants aa and "-", the latter meaning no phoneme.
    Load(analyzer, StoredFormWriter()
                       .PutForm(ChainTreeForm(1, {{"0", "b"}}, nullptr).Write())
                       .PutForm(ChainTreeForm(0, {}, "aa").Write())
                       .PutForm(ChainTreeForm(0, {}, "-").Write())
                       .Bytes());
    StructuredText text;
    StructuredText::Word& word = *text.GetDataManager().InsertWord(0, "banana", false, false);
    // False does not mean an untouched word: syllables finished before the failure stay in it.
    EXPECT_FALSE(analyzer.AnalyzeWord("banana", word));
    EXPECT_EQ(Phonemes(word), "b/c,aa1/v");
}

TEST(EnglishUnknownWordAnalyzer, CrfFaultsThrow) {
    StructuredText text;
    StructuredText::Word& word = *text.GetDataManager().InsertWord(0, "ba", false, false);
    EnglishUnknownWordAnalyzer withoutCrf;
    ExpectThrowWithText<std::logic_error>([&] { withoutCrf.AnalyzeWord("ba", word); },
                                          "EnglishUnknownWordAnalyzer::AnalyzeWord() Not constructed.");
    // The letters are looked for before the CRF is, so a word of digits succeeds even with no CRF
    // set.
    EXPECT_TRUE(withoutCrf.AnalyzeWord("12", word)) << "no letters need no CRF";
    CrfClassifier unloaded;
    EnglishUnknownWordAnalyzer analyzer(&unloaded);
    ExpectThrowWithText<std::logic_error>([&] { analyzer.AnalyzeWord("ba", word); },
                                          "CrfClassifier::estimate() CRF is not loaded");
    CrfClassifier wide;
    CrfModelSpec spec = SyllableModel();
    spec.columnCount = 2;
    // The template reads column 1, while the analyzer's rows have column 0 alone. The CRF loads,
    // but tagging fails, and that is reported as false instead of an exception.
    spec.templates = {"U00:%x[0,1]"};
    spec.weights = {};
    LoadCrf(wide, spec);
    analyzer.SetSyllableCrf(&wide);
    EXPECT_FALSE(analyzer.AnalyzeWord("ba", word)) << "the CRF cannot tag one-column rows";
    // The same word went through all the calls above, so this also shows that neither the
    // exceptions nor the digits added a syllable.
    EXPECT_TRUE(word.GetSyllables().empty());
}

TEST(EnglishUnknownWordAnalyzer, SyllablePositionMustLieInsideTheWord) {
    SyllableInfo info;
    ExpectThrowWithText<std::logic_error>([&] { info.SetSyllablePosition(2, 2); },
                                          "SyllableInfo::SetSyllablePosition() Index is larger than number.");
    info.SetSyllablePosition(1, 2);
    EXPECT_EQ(info.GetIndex(), 1u);
}

TEST(EnglishUnknownWordAnalyzer, StoredFormReadsBackAndShortFormsLeaveItEmpty) {
    const std::vector<uint8_t> form = UnknownWordAnalyzerForm();
    EnglishUnknownWordAnalyzer analyzer;
    Load(analyzer, form);
    EXPECT_EQ(FormOf(analyzer), form);
    // The analyzer already holds a good form when the form lacking its last byte is read. It must
    // come out equal to a fresh one, neither keeping the old content nor holding half of the new.
    EXPECT_THROW(Load(analyzer, std::vector<uint8_t>(form.begin(), form.end() - 1)), StreamException);
    EnglishUnknownWordAnalyzer fresh;
    EXPECT_EQ(FormOf(analyzer), FormOf(fresh));
}
