/*
 * Checks the way from notes to phonemes: LyricAnalyzer joins the notes' lyrics into words and a
 * sentence, has a text analyser pronounce it, and spreads the resulting syllables back over the
 * notes. A scripted analyser replaces the real one, so each test decides which words and syllables
 * come back. Most tests add notes, look at the sentence and then compare the phonemes per note.
 * The text of a recorded syllable is two digits: the first tells whether it begins (1) or ends (2)
 * its word, or both (3), and the second is its stress or mark flag.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/Languages.h"
#include "engine/core/StringHelpers.h"
#include "engine/core/StringTokenizer.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/lyrics/EnglishInfo.h"
#include "engine/lyrics/LyricAnalyzer.h"
#include "engine/lyrics/ScoreSentence.h"
#include "engine/lyrics/tests/LabelNoteFixture.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::LabelNote;
using nwsinger2::testing::LabelNotes;

namespace {

// Analyses a sentence by looking its blank-separated words up in a script:
// each word gives analysed words written "text=ph,ph|ph,ph" (syllables by
// "|"), a syllable ending in "!" carrying the stress flag 3. A "/" after a
// word becomes a punctuation word. Words not in the script get no syllables.
class ScriptedAnalyzer : public IStructuredTextAnalyzer {
public:
    // Keys are lower case, because the lyrics are normalised before they reach the sentence. One
    // key may give several analysed words.
    std::map<std::string, std::vector<std::string>> script;
    // Filled before the failure switch is looked at, so an empty list proves that the analyser was
    // never called.
    std::vector<std::string> sentences;
    bool fails = false;

    bool Analyze(StructuredText& text, const std::vector<std::string>* givenPhonemes) override {
        EXPECT_EQ(givenPhonemes, nullptr);
        EXPECT_EQ(text.GetNoteSeparator(), "/");
        StructuredText::DataManager& words = text.GetDataManager();
        // The whole sentence arrives as word 0. Its text is copied here because that word is
        // deleted before the analysed words are inserted.
        const std::string sentence = words.GetWord(0)->GetText();
        sentences.push_back(sentence);
        if (fails) return false;
        words.DeleteWord(0);
        std::vector<std::string> tokens;
        StringTokenizer split(sentence, " ", true, &tokens);
        for (std::string token : tokens) {
            const bool breath = !token.empty() && token.back() == '/';
            // The slash has to come off before the lookup, since the script's keys don't have it.
            if (breath) token.pop_back();
            // A word that isn't in the script gets an empty entry from the map, so nothing is
            // inserted for it.
            for (const std::string& analysed : script[token]) AddWord(words, analysed);
            if (breath) words.InsertWord(words.GetWordCount(), "/", true, false);
        }
        return true;
    }
    std::string NormalizeText(const std::string& text) const override {
        std::string lower = text;
        ToLower(lower);
        return lower;
    }
    int32_t GetLanguage() const override { return kLanguageUsEnglish; }
    const Utf8CharRange& GetCharRange() const override { return range_; }

private:
    static void AddWord(StructuredText::DataManager& words, const std::string& analysed) {
        // Each entry needs its "=", even with nothing after it; without one the whole entry would
        // be taken as both word and syllables.
        const size_t equals = analysed.find('=');
        StructuredText::Word* word = words.InsertWord(words.GetWordCount(), analysed.substr(0, equals), false, false);
        std::vector<std::string> syllables;
        StringTokenizer split(analysed.substr(equals + 1), "|", false, &syllables);
        for (std::string syllableText : syllables) {
            StructuredText::Syllable syllable;
            if (!syllableText.empty() && syllableText.back() == '!') {
                // Removed before the split at commas, or it would stick to the last phoneme, as in
                // "ow!".
                syllableText.pop_back();
                syllable.SetAttribute("_lang_dependent_flag", "3");
            }
            std::vector<std::string> phonemes;
            StringTokenizer phonemeSplit(syllableText, ",", false, &phonemes);
            for (const std::string& phoneme : phonemes) syllable.AddPhoneme({phoneme, ""});
            word->GetSyllables().push_back(syllable);
        }
    }

    Utf8CharRange range_;
};

// ay is the one vowel with a stretch rule; the other vowels are simply repeated when they are
// held.
Configuration EnglishSettings() {
    Configuration configuration;
    configuration.Set("VOWELS", "aa,ae,ah,ay,eh,ey,ih,iy,ow,uw");
    configuration.Set("VOWEL_CHARS", "a,e,i,o,u");
    configuration.Set("VOWEL_STRETCH_RULES", "ay:aa,ay");
    return configuration;
}

class LyricAnalyzerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(info_.Initialize(EnglishSettings()));
        text_.script["hello"] = {"hello=hh,ah|l,ow!"};
        text_.script["world"] = {"world=w,er,l,d!"};
        text_.script["beautiful"] = {"beautiful=b,y,uw!|t,ih|f,ah,l"};
        text_.script["ho"] = {"ho=hh,ow!"};
        text_.script["me"] = {"me=m,iy!"};
        text_.script["la"] = {"la=l,aa!"};
        text_.script["lan"] = {"lan=l,ae,n!"};
        text_.script["my"] = {"my=m,ay!"};
        text_.script["gonna"] = {"gon=g,ah!", "na=n,ah"};
        text_.script["wanna"] = {"want=w,aa,n!", "to=t,ah"};
    }

    LabelNote& Add(const std::string& lyric, const ScoreSyllabic& syllabic = ScoreSyllabic::kSingle) {
        return notes_.Add(std::make_unique<LabelNote>(lyric, kLanguageUsEnglish, syllabic));
    }

    // Builds the sentence without converting. The notes stay as they are and the analyser isn't
    // called, so a test can convert them afterwards.
    std::string Sentence() {
        ScoreSentence sentence;
        if (!analyzer_.BuildSentence(notes_.begin(), notes_.end(), sentence)) return "(fails)";
        return sentence.GetText();
    }

    EnglishInfo info_{kLanguageUsEnglish};
    ScriptedAnalyzer text_;
    // Declared after text_ and info_, because its constructor takes both and members are built in
    // order of declaration. SetUp fills the two later, which the analyser sees when it converts.
    LyricAnalyzer analyzer_{text_, info_};
    LabelNotes notes_;
};

}  // namespace

TEST_F(LyricAnalyzerTest, SingleNotesAreWords) {
    Add("Ho");
    Add("me");
    EXPECT_EQ(Sentence(), "ho me");
    EXPECT_TRUE(notes_.ConvertWith(analyzer_));
    EXPECT_EQ(text_.sentences, (std::vector<std::string>{"ho me"}));
    EXPECT_EQ(notes_.PhonemeText(), "hh ow / m iy");
    EXPECT_EQ(notes_[0].KindText(), "cv");
    EXPECT_EQ(notes_[0].Syllables()[0].language, kLanguageUsEnglish);
    // The single syllable both begins and ends its word, hence 3, and the "!" in the script gives
    // the second 3.
    EXPECT_EQ(notes_[0].Syllables()[0].text, "33");
}

TEST_F(LyricAnalyzerTest, SyllabicMarksJoinNotesIntoWords) {
    Add("hel", ScoreSyllabic::kBegin);
    Add("lo", ScoreSyllabic::kEnd).SetBreath();
    Add("world");
    // Joined notes have no blank between them, and the breath of the last one puts a slash
    // straight after the word.
    EXPECT_EQ(Sentence(), "hello/ world");
    EXPECT_TRUE(notes_.ConvertWith(analyzer_));
    EXPECT_EQ(notes_.PhonemeText(), "hh ah / l ow / w er l d");
    // The first syllable begins the word and has no stress, the second ends it with stress: 10 and
    // 23.
    EXPECT_EQ(notes_[0].Syllables()[0].text, "10");
    EXPECT_EQ(notes_[1].Syllables()[0].text, "23");
    EXPECT_EQ(notes_[2].Syllables()[0].text, "33");
}

TEST_F(LyricAnalyzerTest, SyllablesFollowTheWeightOfEachNotesText) {
    Add("beau", ScoreSyllabic::kBegin);
    Add("ti", ScoreSyllabic::kMiddle);
    Add("ful", ScoreSyllabic::kEnd);
    EXPECT_EQ(Sentence(), "beautiful");
    EXPECT_TRUE(notes_.ConvertWith(analyzer_));
    EXPECT_EQ(notes_.PhonemeText(), "b y uw / t ih / f ah l");
}

TEST_F(LyricAnalyzerTest, DistributionTable) {
    // The counts add up to the number of syllables. Shares follow the text weight: a weighs 2 and
    // b weighs 1, so three syllables split into 2 and 1. A note with text isn't left out while
    // there are enough syllables: x weighs 1 against 8 and still gets one of four. With too few,
    // the later notes get 0.
    const struct {
        std::vector<const char*> texts;
        uint64_t syllables;
        std::vector<uint64_t> counts;
    } cases[] = {
        {{"beau", "ti", "ful"}, 3, {1, 1, 1}},
        {{"la", "", ""}, 1, {1, 0, 0}},
        {{"la", "", ""}, 0, {0, 0, 0}},
        {{"a", "b"}, 3, {2, 1}},
        {{"x", "aaaa"}, 4, {1, 3}},
        {{"", ""}, 3, {2, 1}},
        {{"to", "geth", "er"}, 5, {2, 2, 1}},
    };
    for (const auto& c : cases) {
        ScoreWord word;
        LabelNotes notes;
        for (const char* text : c.texts) word.AddNote(&notes.Add(text, kLanguageUsEnglish));
        ASSERT_TRUE(word.Convert(info_, text_));
        std::vector<uint64_t> counts;
        word.DistributeSyllables(info_, c.syllables, counts);
        EXPECT_EQ(counts, c.counts) << c.texts[0] << " " << c.syllables;
    }
}

TEST_F(LyricAnalyzerTest, EmptyNotesHoldTheVowelOfTheWordBefore) {
    Add("lan");
    Add("");
    // The empty note belongs to the word before it and adds nothing to the sentence.
    EXPECT_EQ(Sentence(), "lan");
    EXPECT_TRUE(notes_.ConvertWith(analyzer_));
    // One syllable has to fill two notes, so it is split at its vowel: ae is sung on both, and the
    // closing n waits for the last.
    EXPECT_EQ(notes_.PhonemeText(), "l ae / ae n");
    EXPECT_EQ(notes_[0].Syllables()[0].text, "13");
    EXPECT_EQ(notes_[1].Syllables()[0].text, "23");

    LabelNotes held;
    held.Add(std::make_unique<LabelNote>("my", kLanguageUsEnglish));
    held.Add(std::make_unique<LabelNote>("", kLanguageUsEnglish));
    held.Add(std::make_unique<LabelNote>("", kLanguageUsEnglish));
    EXPECT_TRUE(held.ConvertWith(analyzer_));
    // The split is repeated for each further note. "m ay" gives "m aa" and "ay", and that "ay"
    // splits again into "aa" and "ay", so the glide comes at the very end.
    EXPECT_EQ(held.PhonemeText(), "m aa / aa / ay");
}

TEST_F(LyricAnalyzerTest, PhraseStartingWithoutTextIsLeftAlone) {
    Add("");
    Add("la");
    // There is no earlier word for the empty note to continue, so no sentence is built. The
    // conversion stops before the analyser is asked, and "la" stays unconverted too.
    EXPECT_EQ(Sentence(), "(fails)");
    EXPECT_FALSE(notes_.ConvertWith(analyzer_));
    EXPECT_EQ(notes_.PhonemeText(), " / ");
    EXPECT_TRUE(text_.sentences.empty());
}

TEST_F(LyricAnalyzerTest, NothingIsTouchedWhenTheAnalyserFails) {
    Add("hello");
    text_.fails = true;
    EXPECT_FALSE(notes_.ConvertWith(analyzer_));
    EXPECT_FALSE(notes_[0].IsConverted());
}

TEST_F(LyricAnalyzerTest, WordOfSeveralNotesWithoutSyllablesFails) {
    Add("zz", ScoreSyllabic::kBegin);
    Add("zz", ScoreSyllabic::kEnd);
    // The word comes back from the analyser but has nothing to spread over its two notes, which
    // makes the whole conversion fail.
    text_.script["zzzz"] = {"zzzz="};
    EXPECT_FALSE(notes_.ConvertWith(analyzer_));
    EXPECT_EQ(notes_.PhonemeText(), " / ");
}

TEST_F(LyricAnalyzerTest, ScoreWordsTheAnalyserSaysNothingAboutStayUnconverted) {
    Add("unknown");
    Add("me");
    // Here the analyser returns no word at all for "unknown". That isn't a failure: its note stays
    // open for another converter, and "me" is converted as usual.
    EXPECT_TRUE(notes_.ConvertWith(analyzer_));
    EXPECT_EQ(notes_.PhonemeText(), " / m iy");
}

TEST_F(LyricAnalyzerTest, OwnPronunciationsStayAndMarksBecomeFlags) {
    // The brackets must be parsed before the conversion. Their phonemes then win over the script's
    // entry for "hello".
    ASSERT_TRUE(Add("hello[h,e*|l,o~]").ApplyPronunciation(nullptr));
    Add("me");
    EXPECT_TRUE(notes_.ConvertWith(analyzer_));
    EXPECT_EQ(notes_.PhonemeText(), "h e|l o / m iy");
    // The second digit now comes from the marks: the star gives 1 and the tilde 2.
    EXPECT_EQ(notes_[0].Syllables()[0].text, "11");
    EXPECT_EQ(notes_[0].Syllables()[1].text, "22");
    std::string marks;
    // The flag value 3 means both marks, and it can be converted for the analyser's own language
    // but not for French.
    EXPECT_TRUE(analyzer_.IsConvertible(3, kLanguageUsEnglish, marks));
    EXPECT_EQ(marks, "*~");
    EXPECT_FALSE(analyzer_.IsConvertible(3, kLanguageFrench, marks));
}

TEST_F(LyricAnalyzerTest, AnalysedWordsAreFoundInTheScoreWords) {
    Add("gonna");
    Add("me");
    EXPECT_TRUE(notes_.ConvertWith(analyzer_));
    // "gon" and "na" are both found inside "gonna", so the one note receives two syllables.
    EXPECT_EQ(notes_.PhonemeText(), "g ah|n ah / m iy");

    // "want" is not in "wanna": it goes with the current word and the search
    // position stays, so "to" is not found either.
    LabelNotes respelt;
    respelt.Add(std::make_unique<LabelNote>("wanna", kLanguageUsEnglish));
    respelt.Add(std::make_unique<LabelNote>("me", kLanguageUsEnglish));
    EXPECT_TRUE(respelt.ConvertWith(analyzer_));
    // "me" is still matched with its own note: a respelt word doesn't shift the words after it.
    EXPECT_EQ(respelt.PhonemeText(), "w aa n|t ah / m iy");
}

TEST_F(LyricAnalyzerTest, BreathMarksTheEndOfTheLastWordToo) {
    Add("la").SetBreath();
    EXPECT_EQ(Sentence(), "la/");
    EXPECT_TRUE(notes_.ConvertWith(analyzer_));
    // The slash comes back as a punctuation word and adds no phonemes.
    EXPECT_EQ(notes_.PhonemeText(), "l aa");
}

TEST_F(LyricAnalyzerTest, FlagSymbolsGoToEveryPhonemeOfTheNote) {
    Add("la#");
    EXPECT_TRUE(notes_.ConvertWith(analyzer_));
    // The symbol isn't part of the looked-up word, since the script has just "la". It sets the
    // same flag on the consonant and the vowel.
    for (const ScorePhonemeInfo& phoneme : notes_[0].Syllables()[0].phonemes) EXPECT_EQ(phoneme.flags, 1u << 28);
}

TEST_F(LyricAnalyzerTest, WordIndexIsChecked) {
    ScoreSentence sentence;
    // A new sentence has no words, so even index 0 must throw.
    ExpectThrowWithText<std::out_of_range>([&] { sentence.Word(0); }, "ScoreSentence::Word() idx is out of range.");
    std::string silence;
    analyzer_.GetSilencePhoneme(silence);
    EXPECT_EQ(silence, "sil");
}
