/*
 * Runs the French analysis from a typed lyric to syllables, liaisons and acoustic phrases, and
 * compares one readable string per text. Without a phoneme sequence the text and its punctuation
 * decide where phrases end; with one, its pauses do. Most tests load a test package with a
 * dictionary, letter rules and a syllable model, while one brings its own letter network. The step
 * that lays a phoneme sequence over the words is also tested alone, on words built by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/FrenchTextAnalyzer.h"
#include "engine/text/tests/FrenchPackageForms.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

// "text=phonemes" per ordinary word ("|" between syllables), "(text)" per
// mark, and "/" after a word that ends an acoustic phrase.
std::string Describe(const StructuredText& text) {
    const StructuredText::DataManager& words = text.GetDataManager();
    std::string out;
    for (uint64_t i = 0; i < words.GetWordCount(); ++i) {
        const StructuredText::Word& word = *words.GetWord(i);
        if (!out.empty()) out += " ";
        if (word.IsMark()) {
            out += "(" + word.GetText() + ")";
        } else {
            out += word.GetText() + "=";
            for (size_t s = 0; s < word.GetSyllables().size(); ++s) {
                if (s > 0) out += "|";
                const auto& phonemes = word.GetSyllables()[s].phonemes;
                for (size_t p = 0; p < phonemes.size(); ++p) out += (p > 0 ? "," : "") + phonemes[p].name;
            }
        }
        // Marks can end a phrase too, so this stands outside the branch above: "les, amis" gives
        // "(, )/", with the end on the mark and not on les.
        if (words.IsEndOfPhrase(i, StructuredText::kAcousticPhrase)) out += "/";
    }
    return out;
}

// The words are recorded whatever the result is, so a test can also look at what a failed analysis
// left behind.
struct Analysis {
    bool result = false;
    std::string words;
};

// The whole lyric goes in as one word, so that cutting it at blanks, commas and elisions is part
// of what is tested. A null phoneme list lets the text decide the phrases.
Analysis Analyse(FrenchTextAnalyzer& analyzer, const std::string& lyric,
                 const std::vector<std::string>* phonemes = nullptr) {
    StructuredText text;
    text.SetNoteSeparator("/");
    text.GetDataManager().InsertWord(0, lyric, false, false);
    Analysis analysis;
    analysis.result = analyzer.Analyze(text, phonemes);
    analysis.words = Describe(text);
    return analysis;
}

class FrenchAnalysis : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(analyzer.Load(package.dictionary)); }

    // Members are destroyed in reverse order, so the package and the streams its dictionary lists
    // outlive the analyzer loaded from them.
    FrenchPackage package;
    FrenchTextAnalyzer analyzer;
};

}  // namespace

// In these cases a liaison phoneme appears when the next word starts with a vowel and no phrase
// ends in between. "les amis" gets its z, while a consonant, a comma, a full stop or the end of
// the text each leave it out.
TEST_F(FrenchAnalysis, LiaisonElisionAndPhrases) {
    struct Case {
        const char* lyric;
        const char* words;
        const char* why;
    } cases[] = {
        {"les amis", "les=l,e,z ( ) amis=a|m,i/", "liaison before a vowel"},
        {"les enfants", "les=l,e,z ( ) enfants=an|f,an/", "liaison before a nasal vowel"},
        {"les garçons", "les=l,e ( ) garçons=g,a,r|s,on/", "no liaison before a consonant"},
        {"les, amis", "les=l,e (, )/ amis=a|m,i/", "a comma blocks the liaison and ends a phrase"},
        {"vous. Elles", "vous.=v,u/ ( ) Elles=eh,l/", "a phrase end without a mark blocks the liaison"},
        {"vous elles", "vous=v,u,z ( ) elles=eh,l/", "the same words run on"},
        {"ils aiment les", "ils=i,l,z ( ) aiment=eh,m ( ) les=l,e/", "no liaison at the end of the text"},
        {"Les amis", "Les=l,e,z ( ) amis=a|m,i/", "a capital first word is still looked up"},
        {"l'amour", "l'amour=l,a|m,u,r/", "elision: l before the next part's first syllable"},
        {"c'est", "c'est=s,eh/", "elision of c"},
        {"l\xe2\x80\x99"
         "amour",
         "l'amour=l,a|m,u,r/", "a typographic apostrophe is replaced first"},
        {"aujourd'hui", "aujourd'hui=o|zh,u,r|d,uy,i/", "a known word with an apostrophe stays whole"},
        {"Il part. Elle reste", "Il=i,l ( ) part.=p,a,r/ ( ) Elle=eh,l ( ) reste=r,eh,s,t/",
         "a word ending in a full stop ends its phrase before a capital"},
        {"petit ami", "petit=p,ax|t,i,t ( ) ami=a|m,i/", "liaison form with t"},
        {"petit garçon", "petit=p,ax|t,i ( ) garçon=g,a,r|s,on/", "no liaison form before a consonant"},
    };
    for (const Case& c : cases) {
        const Analysis analysis = Analyse(analyzer, c.lyric);
        EXPECT_TRUE(analysis.result) << c.why;
        EXPECT_EQ(analysis.words, c.words) << c.why;
    }
}

TEST_F(FrenchAnalysis, UnknownWordsAreSpelledByTheLetterRules) {
    const struct {
        const char* lyric;
        const char* words;
    } cases[] = {
        {"papillon", "papillon=p,a|p,i,l|l,on/"},
        {"chocolat", "chocolat=sh,o|k,o|l,a/"},
        {"maman arrive", "maman=m,a|m,an ( ) arrive=a,r|r,i,v/"},
    };
    for (const auto& c : cases) {
        const Analysis analysis = Analyse(analyzer, c.lyric);
        EXPECT_TRUE(analysis.result) << c.lyric;
        EXPECT_EQ(analysis.words, c.words) << c.lyric;
    }
}

TEST(FrenchAnalysisPieces, TwentyTwoLetterUnknownWordIsSpelledInTwoElevenLetterPieces) {
    // A network that spells at most eleven letters, so that the whole word
    // fails and its halves are spelled one after the other (the first with
    // the liaison marker after it, which this network passes over).
    std::string lattice;
    // States 1 to 11 count the letters read so far. No letter arc leaves state 11, so a twelfth
    // letter cannot be read. The first letter's output has no comma, as nothing comes before it.
    for (int state = 0; state < 11; ++state) {
        for (char letter = 'a'; letter <= 'z'; ++letter) {
            lattice += std::to_string(state) + " " + std::to_string(state + 1) + " " +
                       HexByte(static_cast<unsigned char>(letter)) + " " + (state == 0 ? "" : ",") +
                       std::string(1, letter) + "\n";
        }
        lattice += std::to_string(state + 1) + " 20 0x3c <eps>\n";
        // Each count is a final state, so a piece may stop after any letter up to the eleventh.
        // The final states are listed in ascending order, 1 to 11 and then 22, because the network
        // finds them by binary search.
        lattice += std::to_string(state + 1) + "\n";
    }
    lattice += "20 21 0x6c <eps>\n21 22 0x3e <eps>\n22\n";
    FrenchPackageOptions options;
    options.lattice = lattice;
    FrenchPackage package(options);
    FrenchTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(package.dictionary));
    const Analysis analysis = Analyse(analyzer, "abcdefghijklmnopqrstuv");
    EXPECT_TRUE(analysis.result);
    // The network never writes a syllable bar. The one between k and l comes from joining the two
    // pieces, a to k and l to v.
    EXPECT_EQ(analysis.words, "abcdefghijklmnopqrstuv=a,b,c,d,e,f,g,h,i,j,k|l,m,n,o,p,q,r,s,t,u,v/");
}

TEST_F(FrenchAnalysis, EmptyTextIsRefusedUntouched) {
    StructuredText empty;
    EXPECT_FALSE(analyzer.Analyze(empty, nullptr));
    StructuredText blank;
    blank.GetDataManager().InsertWord(0, "", false, false);
    blank.GetDataManager().InsertWord(1, "", false, false);
    EXPECT_FALSE(analyzer.Analyze(blank, nullptr));
    // Two words with empty text are refused like a text with no words, and the refusal comes
    // before the empty words are dropped.
    EXPECT_EQ(blank.GetDataManager().GetWordCount(), 2u);
}

TEST_F(FrenchAnalysis, GivenPhonemesDecideThePhrases) {
    // The pause after z ends the phrase on les itself, not on the blank mark behind it, since
    // marks have no phonemes to match.
    const std::vector<std::string> paused = {"sil", "l", "e", "z", "pau", "a", "m", "i", "sil"};
    Analysis analysis = Analyse(analyzer, "les amis", &paused);
    EXPECT_TRUE(analysis.result);
    EXPECT_EQ(analysis.words, "les=l,e,z/ ( ) amis=a|m,i/");

    const std::vector<std::string> running = {"sil", "l", "e", "a", "m", "i", "sil"};
    analysis = Analyse(analyzer, "les amis", &running);
    EXPECT_TRUE(analysis.result);
    EXPECT_EQ(analysis.words, "les=l,e,z ( ) amis=a|m,i/") << "the phoneme z that the sequence lacks is passed over";

    // Punctuation alone does not end a phrase when phonemes are given.
    const std::vector<std::string> garcons = {"sil", "l", "e", "g", "a", "r", "s", "on", "sil"};
    analysis = Analyse(analyzer, "les, garçons", &garcons);
    EXPECT_TRUE(analysis.result);
    EXPECT_EQ(analysis.words, "les=l,e (, ) garçons=g,a,r|s,on/");

    // The s has no counterpart in amis. A phoneme missing from the sequence is tolerated, but one
    // left over at its end makes the analysis fail.
    const std::vector<std::string> extra = {"sil", "l", "e", "a", "m", "i", "s", "sil"};
    EXPECT_FALSE(Analyse(analyzer, "les amis", &extra).result) << "an extra phoneme at the end";
}

namespace {

// A text of ordinary words with the given syllables, each word a list of
// syllables of phoneme names; marks are words whose list is empty and whose
// text is ",".
void BuildWords(StructuredText& text, const std::vector<std::vector<std::vector<std::string>>>& words) {
    StructuredText::DataManager& manager = text.GetDataManager();
    for (const auto& syllables : words) {
        // An empty list makes a mark, whereas a list holding one empty syllable makes an ordinary
        // word without phonemes. The two are treated differently, so the braces in the cases
        // matter.
        const bool mark = syllables.empty();
        StructuredText::Word* word = manager.InsertWord(manager.GetWordCount(), mark ? "," : "w", mark, false);
        for (const auto& names : syllables) {
            StructuredText::Syllable& syllable = word->GetSyllables().emplace_back();
            for (const std::string& name : names) syllable.AddPhoneme({name, "c"});
        }
    }
}

// Gives one digit per word, marks included: 101 means that the mark in the middle ends no phrase.
std::string PhraseEnds(const StructuredText& text) {
    std::string ends;
    for (uint64_t i = 0; i < text.GetDataManager().GetWordCount(); ++i) {
        ends += text.GetDataManager().IsEndOfPhrase(i, StructuredText::kAcousticPhrase) ? "1" : "0";
    }
    return ends;
}

}  // namespace

TEST(FrenchApplyPhonemeSequence, WalksTheSequenceOverTheWords) {
    using Words = std::vector<std::vector<std::vector<std::string>>>;
    const Words two = {{{"p1", "p2"}}, {{"p3"}}};
    const Words none = {{}, {{}}};
    struct Case {
        Words words;
        std::vector<std::string> phonemes;
        bool result;
        const char* ends;
        const char* why;
    } cases[] = {
        {two, {"sil", "p1", "p2", "pau", "p3", "sil"}, true, "11", "a pause ends the first word's phrase"},
        {two, {"sil", "p1", "p2", "p3", "sil"}, true, "01", "without a pause the first word runs on"},
        {two, {"p1", "p2", "pau", "p3"}, true, "11", "no silences around the sequence"},
        {two, {"sil"}, false, "11", "a lone silence against words with phonemes stops before any change"},
        {{{{"p1"}}, {}, {{"p2"}}}, {"sil", "p1", "pau", "p2", "sil"}, true, "101", "marks are skipped"},
        {two, {"sil", "p1", "p3", "sil"}, true, "01", "a phoneme the sequence lacks is tolerated"},
        {two, {"sil", "p1", "p2", "p3", "p4", "sil"}, false, "01", "an extra phoneme at the end"},
        {{{{"p1", "p2"}}}, {"sil", "p1", "pau", "p2", "sil"}, true, "1", "a pause inside a word is passed over"},
        {two, {}, false, "11", "an empty sequence stops before any change"},
    };
    for (const Case& c : cases) {
        StructuredText text;
        BuildWords(text, c.words);
        // The last word ends the text's only phrase; a first word starting
        // as a phrase end shows that a missing pause clears it.
        text.GetDataManager().SetEndOfPhrase(0, true, StructuredText::kAcousticPhrase);
        // Both words start as phrase ends, so 11 with a false result shows that the walk stopped
        // before changing anything. The extra p4 is noticed only at the end: the result is false,
        // but the first word's end is already cleared, giving 01.
        EXPECT_EQ(FrenchTextAnalyzer::ApplyPhonemeSequence(c.phonemes, text), c.result) << c.why;
        EXPECT_EQ(PhraseEnds(text), c.ends) << c.why;
    }

    StructuredText silent;
    // Both words are ordinary and have one empty syllable each. With no phoneme to place, a lone
    // silence is enough, though the same sequence fails for words that have phonemes.
    BuildWords(silent, {{{}}, {{}}});
    EXPECT_TRUE(FrenchTextAnalyzer::ApplyPhonemeSequence({"sil"}, silent)) << "words without phonemes";
}
