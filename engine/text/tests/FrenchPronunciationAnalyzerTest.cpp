/*
 * Checks how French words become syllables and phonemes, from small dictionaries and a
 * letter-to-sound network built in memory. In most tests a Fixture loads these,
 * FrenchWordSeparator cuts the lyric into words and sub-words, and FrenchPronunciationAnalyzer
 * then writes syllables into the same StructuredText, which is compared as a string. The word IDs
 * tie the steps together, so dictionaries and separator must use one StringIdMap. Some tests skip
 * the separator to set up a word by hand or to call a single helper of the analyzer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/ConverterFromStringToInputStream.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/text/FrenchPronunciationAnalyzer.h"
#include "engine/text/FrenchUnknownWordAnalyzer.h"
#include "engine/text/FrenchWordSeparator.h"
#include "engine/text/StringConverter.h"
#include "engine/text/StringIdMap.h"
#include "engine/text/StructuredText.h"
#include "engine/text/WordDictionary.h"
#include "engine/text/tests/FrenchAnalyzerForms.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

// A line holds a spelling, its phonemes in brackets with "|" between syllables, and optional
// attributes. Repeating a spelling adds a candidate, and the order matters: the tests expect the
// last of the two unmarked entries for dit, but the first of the two for ont.
const char* const kSystemWords =
    "les [l,e] LIAISON=0\n"
    "les [l,e,z] LIAISON=1\n"
    "amis [a|m,i]\n"
    "garçons [g,a,r|s,on]\n"
    "homme [o,m]\n"
    "bonjour [b,on|j,ou,r]\n"
    "ont [on] LIAISON=maybe\n"
    "ont [on,t] LIAISON=yes\n"
    "ici [i|s,i]\n"
    "été [e|t,e]\n"
    "aujourd [o|j,ou,r]\n"
    "hui [h,u,i]\n"
    "dit [d,i]\n"
    "dit [d,i,t]\n";

// These compete with the system entries of the same spelling. For amis the final s shows that this
// entry won; for ont the LIAISON value matches no context, so the search moves on to the system
// dictionary.
const char* const kUserWords =
    "amis [a|m,i,s]\n"
    "ont [o,n,t] LIAISON=nope\n";

// Dictionaries, letter-to-sound and converter sharing one word-ID map.
struct Fixture {
    StringIdMap ids;
    WordDictionary system;
    WordDictionary user;
    FrenchUnknownWordAnalyzer unknown;
    StringConverter lower;
    // Built while the dictionaries and the network are still empty; the constructor body fills
    // them afterwards. The analyzer therefore has to see the same objects, and they must stay
    // declared before it so that they exist when it is built and outlive it.
    FrenchPronunciationAnalyzer analyzer{system, user, unknown};

    explicit Fixture(const std::string& lattice = SpellingLattice()) {
        ids.Add("_OOV_");
        ConverterFromStringToInputStream systemText(kSystemWords);
        EXPECT_TRUE(system.FromTextStream(systemText, ids));
        ConverterFromStringToInputStream userText(kUserWords);
        EXPECT_TRUE(user.FromTextStream(userText, ids));
        // The form l has no dictionary line that would give it an ID, so it is added by hand
        // before the separator meets it in l'homme.
        ids.Add("l");
        MemoryStream stream;
        FillStream(stream, LetterToSoundForm(lattice));
        unknown.FromStream(stream);
        EXPECT_TRUE(lower.Load("L:l;E:e;H:h;A:a;M:m;I:i;S:s;\xc3\x89:\xc3\xa9"));
        Configuration configuration;
        // Blanks after the commas are accepted, here and in ELISIONS: o and ou are still
        // recognised as vowels. An elision pairs a written form with the phoneme it contributes. A
        // phoneme in neither VOWELS nor SEMIVOWELS, such as l or r, is typed as a consonant.
        configuration.Set("VOWELS", "a, e, i, o, on, ou, u");
        configuration.Set("SEMIVOWELS", "w,j");
        configuration.Set("ELISIONS", "l:l, d:d");
        EXPECT_TRUE(analyzer.Initialize(configuration));
    }

    // Separates the words as a lyric would be, then pronounces them.
    StructuredText& Pronounce(const std::vector<std::string>& lyric) {
        StructuredText::DataManager& words = text.GetDataManager();
        // Words are appended, so a second call on the same fixture would add to the first lyric
        // and change its contexts. The result refers to the fixture's own text and is valid while
        // the fixture lives.
        for (const std::string& word : lyric) words.InsertWord(words.GetWordCount(), word, false, false);
        // Letters outside ASCII that belong to words, so that garçons and été are not cut at them.
        const std::vector<std::string> letters = {"\xc3\xa7", "\xc3\xa9"};
        FrenchWordSeparator(ids, lower, letters).Separate(text);
        EXPECT_TRUE(analyzer.Analyze(text, lower));
        return text;
    }

    StructuredText text;
};

// The syllables of every word that is not a mark, "|" between syllables and
// "," between phonemes; "-" for a word without syllables.
std::string DescribePronunciations(const StructuredText& text) {
    std::string out;
    const StructuredText::DataManager& words = text.GetDataManager();
    for (uint64_t i = 0; i < words.GetWordCount(); ++i) {
        const StructuredText::Word& word = *words.GetWord(i);
        if (word.IsMark()) continue;
        if (!out.empty()) out += " ";
        for (size_t s = 0; s < word.GetSyllables().size(); ++s) {
            if (s > 0) out += "|";
            const auto& phonemes = word.GetSyllables()[s].phonemes;
            for (size_t p = 0; p < phonemes.size(); ++p) out += (p > 0 ? "," : "") + phonemes[p].name;
        }
        // Keeps an unpronounced word visible; without it, x would give an empty string and shift
        // the words after it in a longer lyric.
        if (word.GetSyllables().empty()) out += "-";
    }
    return out;
}

}  // namespace

// The choice depends on the next word: les before amis takes the LIAISON=1 entry and gives l,e,z,
// before garçons the LIAISON=0 entry and gives l,e. When no LIAISON value fits, as for ont, the
// yes entry is not taken either, and the result is on. An unknown word has no entries to choose
// from, so the network adds the liaison as a syllable of its own, "|z".
TEST(FrenchPronunciationAnalyzer, ChoosesCandidatesByLiaisonContext) {
    const struct {
        std::vector<std::string> lyric;
        const char* expected;
        const char* why;
    } cases[] = {
        {{"les amis"}, "l,e,z a|m,i,s", "a vowel after: the liaison candidate; the user dictionary first"},
        {{"les garçons"}, "l,e g,a,r|s,on", "a consonant after: the candidate without liaison"},
        {{"les, amis"}, "l,e a|m,i,s", "a comma between blocks the liaison"},
        {{"les", "amis"}, "l,e,z a|m,i,s", "words of two notes still link"},
        {{"amis les"}, "a|m,i,s l,e", "the last word never takes liaison"},
        {{"LES amis"}, "l,e,z a|m,i,s", "a capitalised first word still links when its entry allows it"},
        {{"dit ici"}, "d,i,t i|s,i", "unmarked candidates: the last one is used"},
        {{"ont ici"}, "on i|s,i", "LIAISON values that are no flag match nothing: the system falls back to its first"},
        {{"abc"}, "a,b,c", "an unknown word is spelled by the letter-to-sound network"},
        {{"abc ici"}, "a,b,c|z i|s,i", "with the liaison marker when a vowel follows"},
        {{"Abc ici"}, "a,b,c|z i|s,i", "the capital of the text's first letter does not block it"},
        {{"ici Abc ici"}, "i|s,i a,b,c i|s,i", "a capital elsewhere does"},
        {{"x"}, "-", "a word nothing can pronounce gets no syllables"},
    };
    for (const auto& c : cases) {
        // Pronounce appends to the fixture's text, so each case needs its own.
        Fixture fixture;
        EXPECT_EQ(DescribePronunciations(fixture.Pronounce(c.lyric)), c.expected) << c.why;
    }
}

TEST(FrenchPronunciationAnalyzer, PhraseEndBlocksLiaison) {
    Fixture fixture;
    StructuredText::DataManager& words = fixture.text.GetDataManager();
    words.InsertWord(0, "les", false, false);
    words.InsertWord(1, "amis", false, false);
    FrenchWordSeparator(fixture.ids, fixture.lower, {}).Separate(fixture.text);
    // Set by hand after the separation and before the analysis, which is why Pronounce cannot be
    // used here. The same two words without this end give l,e,z in the test above.
    words.SetEndOfPhrase(0, true, StructuredText::kAcousticPhrase);
    EXPECT_TRUE(fixture.analyzer.Analyze(fixture.text, fixture.lower));
    EXPECT_EQ(DescribePronunciations(fixture.text), "l,e a|m,i,s");
}

TEST(FrenchPronunciationAnalyzer, ElidedFormPutsItsConsonantBeforeTheNextPart) {
    Fixture fixture;
    StructuredText& text = fixture.Pronounce({"l'homme aujourd'hui"});
    // The l of l'homme is listed in ELISIONS, so its phoneme joins the first syllable of homme.
    // The form aujourd is not listed, so it is looked up as a word of its own and its two
    // syllables are followed by the one of hui, all within one word.
    EXPECT_EQ(DescribePronunciations(text), "l,o,m o|j,ou,r|h,u,i") << "an apostrophe after an unlisted form is no elision";
    const StructuredText::Word& homme = *text.GetDataManager().GetWord(0);
    EXPECT_EQ(homme.GetSyllables()[0].phonemes[0].type, "c");
    EXPECT_EQ(homme.GetSyllables()[0].phonemes[1].type, "v");
    // The attribute keeps the dictionary form of homme; the elided l appears in the syllables but
    // not here.
    EXPECT_EQ(homme.GetAttribute("pronunciation"), "o,m");
}

TEST(FrenchPronunciationAnalyzer, MarksSyllablesThatContinueAWord) {
    Fixture fixture;
    StructuredText& text = fixture.Pronounce({"amis"});
    const auto& syllables = text.GetDataManager().GetWord(0)->GetSyllables();
    ASSERT_EQ(syllables.size(), 2u);
    // Here 0 and 1 are values of the lowest bit of the attribute: the syllable that begins the
    // word has it clear, the next one has it set.
    EXPECT_EQ(syllables[0].GetAttribute("_continuing_from_prev"), "0");
    EXPECT_EQ(syllables[1].GetAttribute("_continuing_from_prev"), "1");
    EXPECT_EQ(syllables[1].GetAttribute("_lang_dependent_flag"), "1");
}

TEST(FrenchPronunciationAnalyzer, GivenPronunciationIsUsedAsItStands) {
    Fixture fixture;
    StructuredText::DataManager& words = fixture.text.GetDataManager();
    StructuredText::Word* word = words.InsertWord(0, "mot", false, true);
    // The word mot is in neither dictionary and is not separated, so these syllables can come from
    // the attribute alone.
    word->SetAttribute("pronunciation", "b,on|j,ou,r");
    EXPECT_TRUE(fixture.analyzer.Analyze(fixture.text, fixture.lower));
    ASSERT_EQ(word->GetSyllables().size(), 2u);
    EXPECT_EQ(word->GetSyllables()[1].phonemes[1].type, "v");
    EXPECT_EQ(word->GetSyllables()[1].phonemes[2].type, "c");
    // Syllables taken from a given pronunciation do not carry the attributes that looked-up ones
    // get: this one is absent, and the next reads as empty.
    EXPECT_EQ(word->GetSyllables()[0].FindAttribute("_continuing_from_prev"), nullptr);
    EXPECT_EQ(word->GetSyllables()[0].GetAttribute("_lang_dependent_flag"), "");
}

TEST(FrenchPronunciationAnalyzer, ParsePronunciationRefusesEmptyPhonemesAndKeepsTheWord) {
    Fixture fixture;
    StructuredText::Word word(nullptr, "mot", false, false);
    // The whole string is checked before the word changes: although a is valid, neither a syllable
    // nor the attribute is left behind.
    EXPECT_FALSE(fixture.analyzer.ParsePronunciation("a,,b", word));
    EXPECT_TRUE(word.GetSyllables().empty());
    EXPECT_EQ(word.FindAttribute("pronunciation"), nullptr);
    // An empty syllable is accepted where an empty phoneme is not: "a||b" counts as three
    // syllables.
    EXPECT_TRUE(fixture.analyzer.ParsePronunciation("a||b", word));
    EXPECT_EQ(word.GetSyllables().size(), 3u);
    EXPECT_TRUE(fixture.analyzer.ParsePronunciation("o", word));
    // A later successful parse does not replace a pronunciation attribute that is already there.
    EXPECT_EQ(word.GetAttribute("pronunciation"), "a||b");
}

TEST(FrenchPronunciationAnalyzer, LongUnknownWordsAreDecodedInPieces) {
    // Words of at most eleven letters, with the liaison marker after any.
    std::string lattice;
    // States 0 to 11 form a chain in which one letter moves one state on. No letter leaves state
    // 11, so a twelfth is rejected and the analyzer has to cut the word. The letters q and x are
    // left out of the chain.
    for (int state = 0; state < 11; ++state) {
        for (char letter : std::string("abcdefghijklmnoprstuvwyz")) {
            // The input symbol is the letter's code as two hex digits: a is 97, and 97 / 16 = 6
            // with remainder 1 gives 0x61. The output is the letter itself, with a comma before it
            // unless it is the first.
            lattice += std::to_string(state) + " " + std::to_string(state + 1) + " 0x" +
                       "0123456789abcdef"[letter / 16] + "0123456789abcdef"[letter % 16] + " " +
                       (state == 0 ? "" : ",") + std::string(1, letter) + "\n";
        }
        // From any state after the first letter the marker may begin. Its first byte writes "|z"
        // and leads to state 20, whose number lies outside the chain; the two remaining bytes,
        // added after the loop, write nothing and end in state 22.
        lattice += std::to_string(state + 1) + " 20 0x3c |z\n";
        // Makes the state final, so a word may also stop here without the marker. State 0 is not
        // final, so the network does not accept an empty word.
        lattice += std::to_string(state + 1) + "\n";
    }
    lattice += "20 21 0x6c <eps>\n21 22 0x3e <eps>\n22\n";
    // Pieces other than the last take the marker, which is where the z syllables come from. With
    // 43 letters the first cut gives 14, 14 and 15; all exceed eleven, so they are halved to 7 +
    // 7, 7 + 7 and 7 + 8, which makes six pieces and five markers.
    const struct {
        std::string word;
        const char* expected;
        const char* why;
    } cases[] = {
        {std::string(22, 'a'), "a,a,a,a,a,a,a,a,a,a,a|z|a,a,a,a,a,a,a,a,a,a,a",
         "22 letters: 11 + 11, the first with the marker"},
        {std::string(43, 'b'),
         "b,b,b,b,b,b,b|z|b,b,b,b,b,b,b|z|b,b,b,b,b,b,b|z|b,b,b,b,b,b,b|z|b,b,b,b,b,b,b|z|b,b,b,b,b,b,b,b",
         "43 letters: 14 + 14 + 15, each too long and halved"},
        {std::string(12, 'c'), "c,c,c,c,c,c|z|c,c,c,c,c,c", "a short word the network rejects is halved"},
    };
    for (const auto& c : cases) {
        Fixture fixture(lattice);
        StructuredText::Word word(nullptr, c.word, false, false);
        EXPECT_TRUE(fixture.analyzer.AnalyzeUnknownWord(c.word, fixture.lower, false, word)) << c.why;
        // The word stands outside a StructuredText, so DescribePronunciations cannot be used; the
        // format is the same.
        std::string out;
        for (size_t s = 0; s < word.GetSyllables().size(); ++s) {
            if (s > 0) out += "|";
            const auto& phonemes = word.GetSyllables()[s].phonemes;
            for (size_t p = 0; p < phonemes.size(); ++p) out += (p > 0 ? "," : "") + phonemes[p].name;
        }
        EXPECT_EQ(out, c.expected) << c.why;
    }
    Fixture fixture(lattice);
    StructuredText::Word word(nullptr, "q", false, false);
    // The q has no transition in this network, so cutting the word into smaller pieces cannot help
    // and the call fails.
    EXPECT_FALSE(fixture.analyzer.AnalyzeUnknownWord("aqa", fixture.lower, false, word)) << "a letter with no symbol";
}

TEST(FrenchPronunciationAnalyzer, Utf8Positions) {
    Fixture fixture;
    EXPECT_EQ(fixture.analyzer.CountUtf8Characters("\xc3\xa9t\xc3\xa9"), 3u);
    // An index equal to the number of characters is allowed and gives the offset just past the
    // end.
    EXPECT_EQ(fixture.analyzer.GetUtf8ByteIdx("abc", 3, 0), 3u);
    // Skips é with two bytes and t with one, which gives 3.
    EXPECT_EQ(fixture.analyzer.GetUtf8ByteIdx("\xc3\xa9t\xc3\xa9", 2, 0), 3u);
    // The last argument is the byte offset to start from; moving zero characters on returns it
    // unchanged.
    EXPECT_EQ(fixture.analyzer.GetUtf8ByteIdx("abc", 0, 2), 2u);
    ExpectThrowWithText<std::out_of_range>(
        [&] { fixture.analyzer.GetUtf8ByteIdx("abc", 4, 0); },
        "GetUtf8ByteIdx() Failed to get UTF8 byte index. Index is larger than string size.");
    // An index of 2 is not larger than the two bytes of the string, so the size check passes. The
    // second character is cut short, though, and walking over it raises the other error.
    ExpectThrowWithText<std::runtime_error>(
        [&] { fixture.analyzer.GetUtf8ByteIdx("a\xc3", 2, 0); },
        "GetUtf8ByteIdx() Failed to get UTF8 byte index. Number of characters is too large.");
}

TEST(FrenchPronunciationAnalyzer, ContinuingFlagKeepsItsOtherBitsAndRefusesNonNumbers) {
    StructuredText::Syllable syllable;
    // In binary 6 is 110: setting the lowest bit gives 111, or 7, and clearing it gives 6 again.
    // The other bits must survive both calls.
    syllable.SetAttribute("_continuing_from_prev", "6");
    FrenchPronunciationAnalyzer::SetContinuingFromPrev(syllable);
    EXPECT_EQ(syllable.GetAttribute("_continuing_from_prev"), "7");
    FrenchPronunciationAnalyzer::ClearContinuingFromPrev(syllable);
    EXPECT_EQ(syllable.GetAttribute("_continuing_from_prev"), "6");
    syllable.SetAttribute("_continuing_from_prev", "x");
    EXPECT_THROW(FrenchPronunciationAnalyzer::SetContinuingFromPrev(syllable), std::invalid_argument);
}

TEST(FrenchPronunciationAnalyzer, InitializeRefusesEmptyListsAndMalformedElisions) {
    const struct {
        const char* vowels;
        const char* semivowels;
        // An elision needs exactly one colon: "l" has none and "l:l:x" has two, so both are
        // refused. The dictionaries stay empty here because Initialize does not depend on their
        // contents.
        const char* elisions;
        bool ok;
    } cases[] = {
        {"a,e", "j", "l:l", true}, {"", "j", "l:l", false}, {"a", "", "l:l", false},
        {"a", "j", "", false},     {"a", "j", "l", false},  {"a", "j", "l:l:x", false},
    };
    for (const auto& c : cases) {
        WordDictionary system;
        WordDictionary user;
        FrenchUnknownWordAnalyzer unknown;
        FrenchPronunciationAnalyzer analyzer(system, user, unknown);
        Configuration configuration;
        configuration.Set("VOWELS", c.vowels);
        configuration.Set("SEMIVOWELS", c.semivowels);
        configuration.Set("ELISIONS", c.elisions);
        EXPECT_EQ(analyzer.Initialize(configuration), c.ok) << c.vowels << " / " << c.semivowels << " / " << c.elisions;
    }
}

TEST(FrenchPronunciationAnalyzer, UnknownWordWithoutSubWordsGetsNoSyllables) {
    Fixture fixture;
    StructuredText::DataManager& words = fixture.text.GetDataManager();
    StructuredText::Word* word = words.InsertWord(0, "abc", false, true);
    // The ID is set by hand because the separator, which would also create the sub-words, is not
    // run. The network can spell abc, as the liaison test shows, yet the word stays empty and
    // Analyze still succeeds.
    word->SetWordId(fixture.ids.Get("_OOV_"));
    EXPECT_TRUE(fixture.analyzer.Analyze(fixture.text, fixture.lower));
    EXPECT_TRUE(word->GetSyllables().empty()) << "the letter-to-sound analyser only sees sub-words";
}
