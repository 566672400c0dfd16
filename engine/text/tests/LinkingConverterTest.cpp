/*
 * Tests the rules that change phonemes where two words meet, such as "t" before "y" becoming "ch".
 * PhonemeConverter holds one table from phoneme pairs to replacement pairs, and LinkingConverter
 * ties such tables to pairs of words through the configuration. The tests load rules, build a text
 * with AddWord, call Apply and compare the phonemes on both sides of the boundary. Loading also
 * adds the rules' words to the id map, so tests that match a particular word take its id from that
 * map after loading.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/text/LinkingConverter.h"
#include "engine/text/PhonemeConverter.h"
#include "engine/text/StringIdMap.h"
#include "engine/text/StructuredText.h"

using namespace nwsinger2;

namespace {

Configuration MakeConfiguration(const std::vector<std::pair<std::string, std::string>>& entries) {
    Configuration configuration;
    for (const auto& [key, value] : entries) configuration.Set(key, value);
    return configuration;
}

// Syllables as "p,p|p": phonemes separated by ",", syllables by "|".
StructuredText::Word* AddWord(StructuredText& text, const std::string& spelling, const std::string& syllables,
                              uint64_t id) {
    StructuredText::DataManager& words = text.GetDataManager();
    StructuredText::Word* word = words.InsertWord(words.GetWordCount(), spelling, false, false);
    word->SetWordId(id);
    // Each round takes the piece up to the next bar, or up to the end of the string. Because start
    // may equal the size, a trailing bar gives a last syllable without phonemes; an empty string
    // gives no syllables at all.
    size_t start = 0;
    while (start <= syllables.size() && !syllables.empty()) {
        size_t end = syllables.find('|', start);
        if (end == std::string::npos) end = syllables.size();
        StructuredText::Syllable syllable;
        // This marker lets a test check that editing a syllable's phonemes leaves its attributes
        // in place.
        syllable.SetAttribute("kept", "yes");
        const std::string part = syllables.substr(start, end - start);
        size_t p = 0;
        while (p <= part.size() && !part.empty()) {
            size_t q = part.find(',', p);
            if (q == std::string::npos) q = part.size();
            syllable.AddPhoneme({part.substr(p, q - p), "c"});
            p = q + 1;
        }
        word->GetSyllables().push_back(syllable);
        start = end + 1;
    }
    // Tests hold this pointer while they insert further words, so they rely on words keeping their
    // address as the text grows.
    return word;
}

std::string LinkedPhonemes(const StructuredText::Word& word) {
    std::string out;
    for (const StructuredText::Syllable& syllable : word.GetSyllables()) {
        // A bar is written only once there is some output, so leading syllables without phonemes
        // leave no trace in the string.
        if (!out.empty()) out += "|";
        std::string part;
        for (const StructuredText::Phoneme& phoneme : syllable.phonemes)
            part += (part.empty() ? "" : ",") + phoneme.name;
        out += part;
    }
    return out;
}

}  // namespace

// A rule reads "left,right:newLeft,newRight" and rules are separated by ";". <null> deletes a
// phoneme and is allowed only on the value side, since a key has to name two real phonemes.
// Loading stops at the first bad rule and returns false, but rules accepted before it remain, as
// the count of 1 for the repeated key shows.
TEST(PhonemeConverter, ReadsRuleTables) {
    const struct {
        const char* rules;
        bool loads;
        size_t count;
        const char* why;
    } cases[] = {
        {"t,y:ch,<null>", true, 1, "a deletion on the right"},
        {" iy , ax : iy , <NULL> ;d,y:jh,<Null>", true, 2, "pieces are trimmed, <null> in any case"},
        {"<null>,y:ch,y", false, 0, "an empty left key"},
        {"t,<NULL>:ch,y", false, 0, "an empty right key"},
        {"t,y:ch", false, 0, "a value of one piece"},
        {"t,y", false, 0, "no value"},
        {"t,y:ch,y;t,y:d,y", false, 1, "a repeated key keeps the rules before it"},
        {"", true, 0, "no rules at all"},
    };
    for (const auto& c : cases) {
        PhonemeConverter converter;
        EXPECT_EQ(converter.Load(c.rules), c.loads) << c.why;
        EXPECT_EQ(converter.GetRuleCount(), c.count) << c.why;
    }
    PhonemeConverter converter;
    ASSERT_TRUE(converter.Load("iy,ax:iy,<NULL>"));
    const PhonemeConverter::PhonemePair* value = converter.Find({"iy", "ax"});
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->first, "iy");
    // The deletion mark is stored as an empty string, so an empty name in a replacement means that
    // the phoneme is to be removed.
    EXPECT_EQ(value->second, "");
}

// Each entry of LINKING_RULES is "word,word:KEY", where "*" stands for any word and KEY names
// another configuration entry that holds the phoneme table. The key is used exactly as written:
// "*,*: TY" asks for " TY", which does not exist, and loading fails.
TEST(LinkingConverter, LoadsRulesFromTheConfiguration) {
    const struct {
        std::vector<std::pair<std::string, std::string>> entries;
        bool loads;
        size_t count;
        const char* why;
    } cases[] = {
        {{}, true, 0, "no LINKING_RULES: no rules"},
        {{{"LINKING_RULES", ""}}, true, 0, "empty LINKING_RULES: no rules"},
        {{{"LINKING_RULES", "*,*:TY"}, {"TY", "t,y:ch,<null>"}}, true, 1, "one rule for any pair"},
        {{{"LINKING_RULES", "*,*:TY; the , * :TY"}, {"TY", "t,y:ch,y"}}, true, 2, "word pieces are trimmed"},
        {{{"LINKING_RULES", "*,*: TY"}, {"TY", "t,y:ch,y"}}, false, 0, "the key is not trimmed"},
        {{{"LINKING_RULES", "*,*:MISSING"}}, false, 0, "a key that is not configured"},
        {{{"LINKING_RULES", "a,b"}}, false, 0, "an entry without ':'"},
        {{{"LINKING_RULES", "a:TY"}, {"TY", "t,y:ch,y"}}, false, 0, "one word piece"},
        {{{"LINKING_RULES", " ,b:TY"}, {"TY", "t,y:ch,y"}}, false, 0, "an empty word piece"},
        {{{"LINKING_RULES", "*,*:TY"}, {"TY", "<null>,y:ch,y"}}, false, 0, "<null> in a key piece"},
        {{{"LINKING_RULES", "*,*:TY;*,*:BAD"}, {"TY", "t,y:ch,y"}, {"BAD", "t"}},
         false,
         1,
         "a malformed table keeps the rules before it"},
    };
    for (const auto& c : cases) {
        // A fresh map and converter for each row keep the rule counts independent. In the last row
        // TY is accepted before BAD fails, which leaves a count of 1 next to a false result.
        StringIdMap ids;
        LinkingConverter converter;
        EXPECT_EQ(converter.Load(MakeConfiguration(c.entries), ids), c.loads) << c.why;
        EXPECT_EQ(converter.GetRuleCount(), c.count) << c.why;
    }
}

// Load writes into the caller's map: "what" keeps the id it already had, and "you", which was
// missing, receives the next one.
TEST(LinkingConverter, WordsOfTheRulesJoinTheWordIdMap) {
    StringIdMap ids;
    ids.Add("what");
    LinkingConverter converter;
    ASSERT_TRUE(converter.Load(MakeConfiguration({{"LINKING_RULES", "what,you:TY"}, {"TY", "t,y:ch,<null>"}}), ids));
    EXPECT_EQ(ids.Get("what"), 1u);
    EXPECT_EQ(ids.Get("you"), 2u);
}

// The two sides are changed separately. A right word that consists of "y" alone, or has its own
// pronunciation, keeps its phonemes, while the left "t" still becomes "ch". Without the first of
// these exceptions the deletion would leave a word with no phonemes.
TEST(LinkingConverter, ChangesPhonemesWhereLinkedWordsMeet) {
    const struct {
        const char* left;
        const char* right;
        bool rightPronounced;
        const char* leftAfter;
        const char* rightAfter;
        const char* why;
    } cases[] = {
        {"w,ah,t", "y,uw", false, "w,ah,ch", "uw", "t y: t becomes ch, y is deleted"},
        {"w,ah,t", "y|uw", false, "w,ah,ch", "uw", "a lone y goes with its syllable"},
        {"w,ah,t", "y", false, "w,ah,ch", "y", "a word of one one-phoneme syllable stays"},
        {"w,ah,t", "y,uw", true, "w,ah,ch", "y,uw", "a right word with its own pronunciation keeps its phonemes"},
        {"w,ah,d", "y,uw", false, "w,ah,d", "y,uw", "no rule for d y"},
        {"s,iy", "ax,n", false, "s,iy", "n", "the second rule applies when the first has no entry"},
    };
    for (const auto& c : cases) {
        StringIdMap ids;
        LinkingConverter converter;
        // Both rules accept any pair of words, so only their tables differ. For "iy" before "ax"
        // the TY table has no entry, and the search must go on to IY, which deletes the "ax".
        ASSERT_TRUE(converter.Load(
            MakeConfiguration({{"LINKING_RULES", "*,*:TY;*,*:IY"}, {"TY", "t,y:ch,<null>"}, {"IY", "iy,ax:iy,<null>"}}),
            ids));
        StructuredText text;
        StructuredText::Word* left = AddWord(text, "what", c.left, 1);
        StructuredText::Word* right = AddWord(text, "you", c.right, 2);
        if (c.rightPronounced) right->SetAttribute("pronunciation", "y,uw1");
        EXPECT_TRUE(converter.Apply(text));
        EXPECT_EQ(LinkedPhonemes(*left), c.leftAfter) << c.why;
        EXPECT_EQ(LinkedPhonemes(*right), c.rightAfter) << c.why;
        // The first remaining syllable must still have its attribute, so a deletion may not
        // replace the syllable with a blank one.
        EXPECT_EQ(right->GetSyllables().front().GetAttribute("kept"), "yes") << c.why;
    }
}

// Both tables hold the pair t,y with different results, which reveals the rule used. For "what
// you" rule A gives "ch" and keeps "y"; had B run instead or afterwards, the right word would have
// lost its "y".
TEST(LinkingConverter, OnlyTheFirstRuleHoldingThePairApplies) {
    StringIdMap ids;
    LinkingConverter converter;
    ASSERT_TRUE(converter.Load(
        MakeConfiguration({{"LINKING_RULES", "what,*:A;*,*:B"}, {"A", "t,y:ch,y"}, {"B", "t,y:d,<null>"}}), ids));
    StructuredText text;
    StructuredText::Word* left = AddWord(text, "what", "w,ah,t", ids.Get("what"));
    StructuredText::Word* right = AddWord(text, "you", "y,uw", 9);
    converter.Apply(text);
    EXPECT_EQ(LinkedPhonemes(*left), "w,ah,ch");
    EXPECT_EQ(LinkedPhonemes(*right), "y,uw");

    StructuredText other;
    // Id 7 is not the id of "what", so rule A is passed over and B turns "t" into "d" and deletes
    // the "y".
    StructuredText::Word* otherLeft = AddWord(other, "but", "b,ah,t", 7);
    StructuredText::Word* otherRight = AddWord(other, "you", "y,uw", 9);
    converter.Apply(other);
    EXPECT_EQ(LinkedPhonemes(*otherLeft), "b,ah,d") << "the word rule does not match: the any-word rule applies";
    EXPECT_EQ(LinkedPhonemes(*otherRight), "uw");
}

// The words and the rule would link if they stood side by side, so each row adds exactly one
// obstacle and expects both words unchanged.
TEST(LinkingConverter, WordsThatDoNotConnectAreLeftAlone) {
    StringIdMap ids;
    LinkingConverter converter;
    ASSERT_TRUE(converter.Load(MakeConfiguration({{"LINKING_RULES", "*,*:TY"}, {"TY", "t,y:ch,<null>"}}), ids));
    const struct {
        const char* between;
        bool phraseEnd;
        bool unconnectable;
        const char* why;
    } cases[] = {
        {nullptr, true, false, "an acoustic phrase ends between them"},
        {nullptr, false, true, "the left word may not connect"},
        {",", false, false, "a punctuation mark stands between them"},
    };
    for (const auto& c : cases) {
        StructuredText text;
        StructuredText::Word* left = AddWord(text, "what", "w,ah,t", 1);
        // The mark goes in at index 1 before the right word is appended, so it ends up between the
        // two.
        if (c.between != nullptr) text.GetDataManager().InsertWord(1, c.between, true, false);
        StructuredText::Word* right = AddWord(text, "you", "y,uw", 2);
        // The phrase end is set on word 0, the left word, which puts the break right at the
        // boundary being tested.
        if (c.phraseEnd) text.GetDataManager().SetEndOfPhrase(0, true, StructuredText::kAcousticPhrase);
        if (c.unconnectable) left->SetAttribute("_connectable_to_next", "off");
        converter.Apply(text);
        EXPECT_EQ(LinkedPhonemes(*left), "w,ah,t") << c.why;
        EXPECT_EQ(LinkedPhonemes(*right), "y,uw") << c.why;
    }
    // The counterpart to the comma row: here too a mark stands between the words, but it holds
    // only a blank, so the pair still links.
    StructuredText blank;
    StructuredText::Word* left = AddWord(blank, "what", "w,ah,t", 1);
    blank.GetDataManager().InsertWord(1, " ", true, false);
    StructuredText::Word* right = AddWord(blank, "you", "y,uw", 2);
    converter.Apply(blank);
    EXPECT_EQ(LinkedPhonemes(*left), "w,ah,ch") << "a blank mark does not stop linking";
    EXPECT_EQ(LinkedPhonemes(*right), "uw");
}

// The rule names "roll", while the left word as a whole has the unrelated id 99. It can match only
// through the last sub-word, the one next to "you".
TEST(LinkingConverter, SubWordsNameTheWordsAtTheMeetingPoint) {
    StringIdMap ids;
    LinkingConverter converter;
    ASSERT_TRUE(converter.Load(MakeConfiguration({{"LINKING_RULES", "roll,you:TY"}, {"TY", "t,y:ch,<null>"}}), ids));
    StructuredText text;
    StructuredText::Word* left = AddWord(text, "rock-n-roll", "r,aa,k|n|r,ow,t", 99);
    // The last part takes its id from the map that Load filled; the ids of the whole word and of
    // "rock" match nothing in the rule.
    left->GetSubWords() = {{"rock", 50}, {"-", 0}, {"roll", ids.Get("roll")}};
    StructuredText::Word* right = AddWord(text, "you", "y,uw", ids.Get("you"));
    converter.Apply(text);
    // Only the phoneme at the boundary changes, and the earlier syllables stay as they were.
    EXPECT_EQ(LinkedPhonemes(*left), "r,aa,k|n|r,ow,ch");
    EXPECT_EQ(LinkedPhonemes(*right), "uw");
}
