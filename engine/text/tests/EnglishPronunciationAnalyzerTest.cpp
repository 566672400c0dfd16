#include "engine/text/EnglishPronunciationAnalyzer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/ConverterFromStringToInputStream.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StringIdTree.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/text/CrfClassifier.h"
#include "engine/text/tests/CrfModelWriter.h"
#include "engine/text/tests/EnglishAnalyzerForms.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

// Two dictionaries over one word map, and the unknown-word rules of the
// analyser forms with a syllable model that ends a syllable after every a.
struct Lookup {
    StringIdTree words;
    WordDictionary system;
    WordDictionary user;
    CrfClassifier crf;
    EnglishUnknownWordAnalyzer unknown{&crf};

    Lookup(const std::string& systemText, const std::string& userText) {
        ConverterFromStringToInputStream systemStream(systemText);
        EXPECT_TRUE(system.FromTextStream(systemStream, words));
        ConverterFromStringToInputStream userStream(userText);
        EXPECT_TRUE(user.FromTextStream(userStream, words));
        CrfModelSpec spec;
        spec.labels = {"0", "1"};
        spec.templates = {"U00:%x[0,0]"};
        spec.weights = {{"U00:a", {0.0f, 1.0f}}};
        const std::vector<uint8_t> model = CrfModelWriter::Write(spec);
        ConstMemoryStream modelStream(model.data(), model.size());
        EXPECT_TRUE(crf.Load(modelStream));
        MemoryStream rules;
        FillStream(rules, UnknownWordAnalyzerForm());
        unknown.FromStream(rules);
    }

    // One word with its dictionary id, "pos" and sub-words, analysed.
    std::string Analyse(const std::string& text, const std::string& pos,
                        const std::vector<std::string>& pieces = {}, const std::string& given = "") {
        StructuredText structured;
        StructuredText::Word& word = *structured.GetDataManager().InsertWord(0, text, false, false);
        word.SetWordId(words.Get(text));
        if (!pos.empty()) word.SetAttribute("pos", pos);
        if (!given.empty()) word.SetAttribute("pronunciation", given);
        for (const std::string& piece : pieces) word.GetSubWords().push_back({piece, words.Get(piece)});
        const EnglishPronunciationAnalyzer analyzer(system, user, unknown);
        EXPECT_TRUE(analyzer.Analyze(structured));
        return Syllables(word);
    }

    // Syllables as "p p/stress" joined by " | ", vowels marked "*".
    static std::string Syllables(const StructuredText::Word& word) {
        std::string out;
        for (const StructuredText::Syllable& syllable : word.GetSyllables()) {
            if (!out.empty()) out += " | ";
            for (const StructuredText::Phoneme& phoneme : syllable.phonemes) {
                out += phoneme.name + (phoneme.type == "v" ? "* " : " ");
            }
            out += "/" + syllable.GetAttribute("_stress_accent");
        }
        return out;
    }
};

}  // namespace

TEST(EnglishPronunciationAnalyzer, CandidatesAreChosenByPartOfSpeech) {
    Lookup lookup(
        "dog [d,ao1,g] POS=NN\ndog [d,ao1,g,z] POS=VB\n"
        "read [r,iy1,d] POS=VB\nread [r,eh1,d]\nread [r,eh2,d]\n"
        "lead [l,iy1,d] POS=VB\nlead [l,eh1,d] POS=NN\n"
        "bas [b,aa1] POS=NN\n"
        "wind [w,ih1,n,d] POS=NN\n",
        "wind [w,ay1,n,d] POS=VB\nwind [w,ay1,n] POS=JJ\n");
    struct Case {
        const char* word;
        const char* pos;
        const char* syllables;
    } cases[] = {
        {"dog", "NN", "d ao* g /3"},
        {"dog", "VB", "d ao* g z /3"},
        // No candidate for the tag: the last one without a tag.
        {"read", "NN", "r eh* d /1"},
        {"read", "VB", "r iy* d /3"},
        // Tagged candidates only: the system dictionary falls back to its first.
        {"lead", "JJ", "l iy* d /3"},
        // The user dictionary has no fallback: the system dictionary answers.
        {"wind", "NN", "w ih* n d /3"},
        {"wind", "RB", "w ih* n d /3"},
        {"wind", "VB", "w ay* n d /3"},
    };
    for (const Case& c : cases) EXPECT_EQ(lookup.Analyse(c.word, c.pos), c.syllables) << c.word << " " << c.pos;
}

TEST(EnglishPronunciationAnalyzer, UnknownWordsGoPieceByPiece) {
    Lookup lookup("dog [d,ao1,g]\nbas [b,aa1]\n", "");
    // Known pieces from the dictionary, the others by the unknown-word rules.
    EXPECT_EQ(lookup.Analyse("dogbas", "", {"dog", "bas"}), "d ao* g /3 | b aa* /3");
    EXPECT_EQ(lookup.Analyse("dogbat", "", {"dog", "bat"}), "d ao* g /3 | b aa* /3 | aa* n t /0");
}

TEST(EnglishPronunciationAnalyzer, TypedPronunciationsAndStress) {
    Lookup lookup("hello [h,ax0|l,ow1]\n", "");
    struct Case {
        const char* given;
        const char* syllables;
    } cases[] = {
        // Two syllables of three phonemes, runs of separators counting once.
        {"h,eh0||l,,ow2", "h eh* /0 | l ow* /1"},
        {"w,ao1|t,er0", "w ao* /3 | t er* /0"},
        // An empty phoneme: what was read stays before the dictionary's.
        {"w,ao1|t, ,er0", "w ao* /3 | h ax* /0 | l ow* /3"},
        // A name with the digit anywhere is a vowel; without one a consonant.
        {"a1x2", "ax* /3"},
    };
    for (const Case& c : cases) EXPECT_EQ(lookup.Analyse("hello", "", {}, c.given), c.syllables) << c.given;

    StructuredText text;
    StructuredText::Word& word = *text.GetDataManager().InsertWord(0, "x", false, false);
    ASSERT_TRUE(EnglishPronunciationAnalyzer::ParsePronunciation("k,ae1|t,ax0", word));
    EnglishDependentFlagAnalyzer().Analyze(word);
    const StructuredText::Syllable& first = word.GetSyllables()[0];
    EXPECT_EQ(first.GetAttribute("_lang_dependent_flag"), "3");
    EXPECT_EQ(first.GetAttribute("_lang_dependent_attr1"), "1");
    EXPECT_EQ(first.GetAttribute("_lang_dependent_attr2"), "1");
    const StructuredText::Syllable& second = word.GetSyllables()[1];
    EXPECT_EQ(second.GetAttribute("_lang_dependent_attr1"), "0");
    EXPECT_EQ(second.GetAttribute("_lang_dependent_attr2"), "0");
}
