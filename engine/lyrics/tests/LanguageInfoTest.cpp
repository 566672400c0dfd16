/*
 * Checks the per-language knowledge behind lyric conversion: which phonemes are vowels, how a
 * syllable splits when it is held over another note, what weight a text has and which marks it may
 * carry. The tests fill a Configuration, initialise an info object from it and query that object.
 * EnglishInfo is tried with both an English and a Japanese voice language, because the same
 * settings give different phonemes and marks for each.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/Languages.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/lyrics/EnglishInfo.h"
#include "engine/lyrics/FrenchInfo.h"
#include "engine/lyrics/KoreanInfo.h"
#include "engine/lyrics/StretchRule.h"
#include "engine/lyrics/VowelInfo.h"
#include "engine/lyrics/tests/KoreanPackageFixture.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::KoreanPackage;

namespace {

std::string JoinedPhonemes(const std::vector<std::string>& phonemes) {
    std::string text;
    for (const std::string& phoneme : phonemes) text += (text.empty() ? "" : " ") + phoneme;
    return text;
}

// The uneven blanks in VOWELS and the closing semicolon of the stretch rules are deliberate input:
// both must be accepted. In the conversion rules one phoneme may become several, as ay becomes a
// and i.
Configuration EnglishInfoSettings() {
    Configuration configuration;
    configuration.Set("VOWELS", "aa, ay ,eh,ih,ow,ah");
    configuration.Set("VOWEL_CHARS", "a,e,i,o,u");
    configuration.Set("VOWEL_STRETCH_RULES", "ay:aa,ay; eh:eh,eh; ey:eh,ey;");
    configuration.Set("PHONEME_CONVERSION_RULES_TO_JAPANESE", "ay:a,i; hh:h; ow:o,u");
    return configuration;
}

// Writes each phoneme that AddPhoneme delivers as kind:phoneme:flags. The shift drops the lower 28
// bits, so a flag of 1u << 28 prints as 1.
std::string Added(const ILanguageInfo& info, const std::string& phoneme, uint32_t flags) {
    std::vector<ScorePhonemeInfo> phonemes;
    ILanguageInfo::PhonemeAdder adder(phonemes);
    info.AddPhoneme(phoneme, flags, adder);
    std::string text;
    for (const ScorePhonemeInfo& info : phonemes) {
        text += (text.empty() ? "" : " ") + info.kind + ":" + info.phoneme + ":" + std::to_string(info.flags >> 28);
    }
    return text;
}

}  // namespace

TEST(StretchRule, ParsesRulesAndRefusesMalformedOnes) {
    StretchRule rule;
    EXPECT_TRUE(rule.Parse("ay:aa,ay; eh:eh,eh; ey:eh,ey;"));
    EXPECT_EQ(rule.Find("ay").head, "aa");
    EXPECT_EQ(rule.Find("ay").tail, "ay");
    // An unknown phoneme yields an empty head, which is how a caller can tell that no rule exists.
    EXPECT_EQ(rule.Find("zz").head, "");
    // An empty value is valid and means no rules, while a rule needs exactly two parts after its
    // colon.
    EXPECT_TRUE(StretchRule().Parse(""));
    EXPECT_FALSE(StretchRule().Parse("a:a"));
    EXPECT_FALSE(StretchRule().Parse("a:a,a,a"));
    EXPECT_FALSE(StretchRule().Parse("a"));
    StretchRule kept;
    // The second rule for a makes Parse fail, but the rule read before it stays in force. AddRule
    // refuses a duplicate in the same way.
    EXPECT_FALSE(kept.Parse("a:b,c; a:d,e"));
    EXPECT_EQ(kept.Find("a").head, "b");
    EXPECT_FALSE(kept.AddRule("a", "x", "y"));
}

TEST(VowelInfo, ListsAndStretching) {
    Configuration configuration;
    configuration.Set("VOWELS", "a, i,u");
    VowelInfo info;
    ASSERT_TRUE(info.Initialize(configuration));
    EXPECT_TRUE(info.IsVowel("i"));
    // Blanks are trimmed when the list is read, not in the lookup, which compares the phoneme as
    // given.
    EXPECT_FALSE(info.IsVowel(" i"));
    ASSERT_TRUE(info.Initialize(EnglishInfoSettings()));
    EXPECT_TRUE(info.IsVowelChar("a", 1));
    EXPECT_FALSE(info.IsVowelChar("ab", 2));

    // The split falls at the vowel. With the rule ay:aa,ay the first part ends in aa and the tail
    // starts with ay, followed by the closing k. A vowel without a rule, such as ow, is sung in
    // both parts. Without a vowel the last phoneme moves to the tail, and a single phoneme is
    // repeated.
    const struct {
        std::vector<std::string> syllable;
        bool result;
        const char* kept;
        const char* tail;
    } cases[] = {
        {{"m", "ay"}, true, "m aa", "ay"},
        {{"s", "t", "r", "ay", "k"}, true, "s t r aa", "ay k"},
        {{"n"}, true, "n", "n"},
        {{"k", "t"}, true, "k", "t"},
        {{"l", "ow", "z"}, true, "l ow", "ow z"},
        {{}, false, "", "xx"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> phonemes = c.syllable;
        // The stale entry would show up if the call appended to the tail instead of replacing it.
        std::vector<std::string> tail{"stale"};
        EXPECT_EQ(info.SplitForStretch(phonemes, tail), c.result) << c.kept;
        EXPECT_EQ(JoinedPhonemes(phonemes), c.kept);
        EXPECT_EQ(JoinedPhonemes(tail), c.tail);
    }
}

TEST(EnglishInfo, MarksWeightsAndStretching) {
    ExpectThrowWithText<std::runtime_error>([] { EnglishInfo info(3); }, "Invalid language for EnglishInfo");
    EnglishInfo english(kLanguageUsEnglish);
    EnglishInfo japanese(kLanguageJapanese);
    ASSERT_TRUE(english.Initialize(EnglishInfoSettings()));
    ASSERT_TRUE(japanese.Initialize(EnglishInfoSettings()));

    std::string text = "hel*lo~";
    // The star sets bit 0 and the tilde bit 1, and both leave the text. For the Japanese voice the
    // marks are removed as well but give no flags.
    EXPECT_EQ(english.ExtractMarks(text), 0x3u);
    EXPECT_EQ(text, "hello");
    text = "hel*lo~";
    EXPECT_EQ(japanese.ExtractMarks(text), 0u);
    EXPECT_EQ(text, "hello");
    std::string marks;
    english.GetMarkString(marks, 0x3);
    EXPECT_EQ(marks, "*~");
    english.GetMarkString(marks, 0x2);
    EXPECT_EQ(marks, "~");
    japanese.GetMarkString(marks, 0x3);
    EXPECT_EQ(marks, "");
    // A vowel character weighs 2 and another character 1, so "cat" is 1 + 2 + 1.
    EXPECT_EQ(english.GetTextWeight("cat"), 4.0);
    EXPECT_EQ(english.GetLanguage(), kLanguageUsEnglish);

    std::vector<std::string> phonemes{"m", "ay"};
    std::vector<std::string> tail;
    int64_t tailFlags = 0;
    EXPECT_TRUE(english.SplitForStretch(phonemes, 0x31, tail, tailFlags));
    // The tail carries the flags of the syllable it was split from.
    EXPECT_EQ(tailFlags, 0x31);
}

TEST(EnglishInfo, JapaneseVoicesSingEnglishPhonemesAsJapaneseOnes) {
    EnglishInfo english(kLanguageUsEnglish);
    EnglishInfo japanese(kLanguageJapanese);
    ASSERT_TRUE(english.Initialize(EnglishInfoSettings()));
    ASSERT_TRUE(japanese.Initialize(EnglishInfoSettings()));
    EXPECT_EQ(Added(english, "ay", 1u << 28), "v:ay:1");
    // Both phonemes keep the flag 1, and the second also gets the top bit: 1 + 8 = 9.
    EXPECT_EQ(Added(japanese, "ay", 1u << 28), "v:a:1 v:i:9");
    EXPECT_EQ(Added(japanese, "hh", 0), "c:h:0");
    // A phoneme without a conversion rule passes through unchanged.
    EXPECT_EQ(Added(japanese, "k", 0), "c:k:0");

    Configuration bad = EnglishInfoSettings();
    bad.Set("PHONEME_CONVERSION_RULES_TO_JAPANESE", "ay");
    EXPECT_FALSE(japanese.Initialize(bad));
    // The conversion rules matter to the Japanese voice alone, so the malformed value doesn't stop
    // the English one. A bad stretch rule does.
    EXPECT_TRUE(english.Initialize(bad));
    bad.Set("VOWEL_STRETCH_RULES", "a:b");
    EXPECT_FALSE(english.Initialize(bad));
}

TEST(FrenchInfo, WeighsCharactersAndHasNoMarks) {
    Configuration configuration;
    configuration.Set("VOWELS", "a,e,E");
    configuration.Set("VOWEL_CHARS", "a,e,é,i,o,u");
    FrenchInfo info;
    ASSERT_TRUE(info.Initialize(configuration));
    EXPECT_EQ(info.GetLanguage(), kLanguageFrench);
    // é is listed as a vowel character, so the sum is 2 + 1 + 2.
    EXPECT_EQ(info.GetTextWeight("été"), 5.0);
    std::string text = "l*a~";
    // French has no marks, so the star and the tilde are ordinary text and must stay.
    EXPECT_EQ(info.ExtractMarks(text), 0u);
    EXPECT_EQ(text, "l*a~");
    EXPECT_EQ(Added(info, "E", 0), "v:E:0");
    EXPECT_EQ(Added(info, "l", 0), "c:l:0");
}

TEST(KoreanInfo, CountsCharactersAndClassifiesPhonemes) {
    KoreanPackage package;
    KoreanInfo info;
    // The table doesn't exist until Initialize has succeeded, so callers have to expect null
    // before that.
    EXPECT_EQ(info.GetPhonemeTable(), nullptr);
    ASSERT_TRUE(info.Initialize(package.Settings()));
    EXPECT_NE(info.GetPhonemeTable(), nullptr);
    EXPECT_EQ(info.GetLanguage(), kLanguageKorean);
    EXPECT_EQ(info.GetTextWeight("사랑"), 2.0);
    // Korean weighs each character as 1, without extra weight for the vowel a.
    EXPECT_EQ(info.GetTextWeight("a사"), 2.0);
    EXPECT_EQ(Added(info, "ya", 0), "v:ya:0");
    EXPECT_EQ(Added(info, "NG", 0), "c:NG:0");
    std::vector<std::string> phonemes{"n", "ya", "NG"};
    std::vector<std::string> tail;
    int64_t tailFlags = 0;
    // The first part keeps ya while the tail goes on with a, so the glide isn't sung again on the
    // held note.
    info.SplitForStretch(phonemes, 5, tail, tailFlags);
    EXPECT_EQ(JoinedPhonemes(phonemes), "n ya");
    EXPECT_EQ(JoinedPhonemes(tail), "a NG");
}
