/*
 * Checks how Hangul syllables come apart into jamo and how the Korean pronunciation rules turn
 * spelling into its sung form. Text goes through Read, which splits it as the rules expect, then
 * through the rules, and is composed back to Hangul so that results compare as plain text. The
 * fixture initialises one KoreanInfo from the package's settings. The settings are read during
 * Initialize or Load, so a test that changes them has to initialise again before it looks at the
 * effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/TextEncoding.h"
#include "engine/lyrics/HangulSyllable.h"
#include "engine/lyrics/KoreanInfo.h"
#include "engine/lyrics/KoreanPhonemeTable.h"
#include "engine/lyrics/KoreanPronunciationRules.h"
#include "engine/lyrics/tests/KoreanPackageFixture.h"

using namespace nwsinger2;
using nwsinger2::testing::ComposeHangul;
using nwsinger2::testing::Decompose;
using nwsinger2::testing::KoreanPackage;

namespace {

// An absent jamo becomes "-", so the expected columns can hold a visible mark instead of an empty
// string.
std::string JamoText(Jamo jamo) {
    return jamo == kJamoNone ? "-" : EncodeUtf8(jamo);
}

std::string FinalsText(const HangulSyllable& syllable) {
    std::string text;
    for (Jamo final : syllable.finals) text += JamoText(final);
    return text.empty() ? "-" : text;
}

// Decomposes as the analyser does: clusters come apart by the package's table.
std::vector<HangulSyllable> Read(const std::string& text, const KoreanPhonemeTable& table) {
    std::vector<HangulSyllable> syllables = Decompose(text);
    for (HangulSyllable& syllable : syllables) {
        std::vector<Jamo> parts;
        // When the table has no entry for the cluster, finals stays as the decomposition left it.
        // The split is what lets one consonant move alone: ㅄ has to become ㅂ and ㅅ before 값이 can
        // give 갑시.
        if (syllable.cluster != kJamoNone && table.GetClusterDecomposition(syllable.cluster, parts)) {
            syllable.finals = parts;
        }
        syllable.NormalizeMedial();
    }
    return syllables;
}

class KoreanRulesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(info_.Initialize(package_.Settings())); }

    // Three passes leave room for chained changes; 않아 already needs more than one to reach 아나.
    std::string Apply(const std::string& text, uint32_t passes = 3) {
        std::vector<HangulSyllable> syllables = Read(text, *info_.GetPhonemeTable());
        info_.GetRules().Apply(syllables, 0, syllables.size(), passes);
        return ComposeHangul(syllables);
    }

    KoreanPackage package_;
    KoreanInfo info_;
};

}  // namespace

TEST(HangulSyllable, PrecomposedSyllablesComeApart) {
    const struct {
        const char* text;
        const char* initial;
        const char* medial;
        const char* finals;
        const char* cluster;
    } cases[] = {
        {"가", "ㄱ", "ㅏ", "-", "-"},   {"힣", "ㅎ", "ㅣ", "ㅎ", "-"}, {"깊", "ㄱ", "ㅣ", "ㅍ", "-"},
        {"닭", "ㄷ", "ㅏ", "ㄺ", "ㄺ"}, {"아", "ㅇ", "ㅏ", "-", "-"},  {"값", "ㄱ", "ㅏ", "ㅄ", "ㅄ"},
    };
    // 가 and 힣 are the first and last precomposed syllables. The return value is the number of
    // bytes read, three for each syllable in UTF-8. A cluster such as ㄺ stays one jamo in finals
    // and is repeated in cluster.
    for (const auto& c : cases) {
        HangulSyllable syllable;
        ASSERT_EQ(DecomposeHangulSyllable(c.text, 0, syllable), 3u) << c.text;
        EXPECT_EQ(JamoText(syllable.initial), c.initial) << c.text;
        EXPECT_EQ(JamoText(syllable.medial), c.medial) << c.text;
        EXPECT_EQ(FinalsText(syllable), c.finals) << c.text;
        EXPECT_EQ(JamoText(syllable.cluster), c.cluster) << c.text;
    }
    HangulSyllable syllable;
    // The first two code points lie just outside U+AC00 to U+D7A3 and the third is a lone
    // compatibility jamo; a result of 0 means that no syllable was read.
    for (uint32_t outside : {0xABFFu, 0xD7A4u, 0x3131u}) {
        EXPECT_EQ(DecomposeHangulSyllable(EncodeUtf8(outside), 0, syllable), 0u) << outside;
    }
    // The first two bytes of 가 without the third: a cut-off sequence must give 0.
    EXPECT_EQ(DecomposeHangulSyllable("\xEA\xB0", 0, syllable), 0u);
    // These bytes would encode the surrogate U+D800, which UTF-8 doesn't allow.
    EXPECT_EQ(DecomposeHangulSyllable("\xED\xA0\x80", 0, syllable), 0u);
    // The offset counts bytes, and the result is the length of the syllable, not the position
    // after it, which would be 4.
    EXPECT_EQ(DecomposeHangulSyllable("a가", 1, syllable), 3u);
}

TEST(HangulSyllable, CompatibilityJamoAndMedialNormalisation) {
    Jamo jamo = 0;
    EXPECT_EQ(GetCompatibilityJamo("ㄱ", 0, jamo), 3u);
    EXPECT_EQ(jamo, 0x3131);
    EXPECT_TRUE(IsHangulConsonantJamo(jamo));
    EXPECT_EQ(GetCompatibilityJamo("ㅏ", 0, jamo), 3u);
    EXPECT_FALSE(IsHangulConsonantJamo(jamo));
    EXPECT_EQ(GetCompatibilityJamo("가", 0, jamo), 0u);
    const struct {
        const char* text;
        const char* medial;
    } cases[] = {{"의", "ㅢ"}, {"희", "ㅣ"}, {"늬", "ㅣ"}};
    // ㅢ turns into ㅣ after a sounding initial, as in 희 and 늬, but stays after the silent ㅇ of 의.
    for (const auto& c : cases) {
        HangulSyllable syllable;
        DecomposeHangulSyllable(c.text, 0, syllable);
        syllable.NormalizeMedial();
        EXPECT_EQ(JamoText(syllable.medial), c.medial) << c.text;
    }
}

TEST_F(KoreanRulesTest, PhonemeTableLookups) {
    const KoreanPhonemeTable& table = *info_.GetPhonemeTable();
    std::string text;
    // The following vowel takes part in the lookup, because an initial may have a special form
    // before some vowels.
    ASSERT_TRUE(table.GetInitialPhoneme(0x3145, 0x3163, text));  // ㅅ before ㅣ
    EXPECT_EQ(text, "sh");
    ASSERT_TRUE(table.GetInitialPhoneme(0x3145, 0x314F, text));  // ㅅ before ㅏ
    EXPECT_EQ(text, "s");
    ASSERT_TRUE(table.GetInitialPhoneme(0x3131, 0x3163, text));  // ㄱ has one form
    EXPECT_EQ(text, "g");
    ASSERT_TRUE(table.GetMedialPhoneme(0x3162, text));
    EXPECT_EQ(text, "ui");
    // ㅏ can't be a final, so the lookup fails, and a failed lookup must leave the caller's string
    // as it was.
    text = "kept";
    EXPECT_FALSE(table.GetFinalPhoneme(0x314F, text));
    EXPECT_EQ(text, "kept");
    Jamo kept = 0;
    ASSERT_TRUE(table.ResolveFinalCluster(0x313A, kept));  // ㄺ keeps ㄱ
    EXPECT_EQ(kept, 0x3131);
    EXPECT_FALSE(table.ResolveFinalCluster(0x3131, kept));
    EXPECT_EQ(table.NeutralizeFinal(0x3145), 0x3137);  // ㅅ -> ㄷ
    EXPECT_EQ(table.NeutralizeFinal(0x3131), 0x3131);
}

TEST_F(KoreanRulesTest, BadTableValueEmptiesOnlyItsTable) {
    // The first entry is well formed but is lost with the bad one. Initialize still succeeds and
    // the initials stay usable, unlike a bad rule value, which fails the load.
    package_.Settings().Set("MEDIAL_PHONEMES", "ㅏ:a; x:y");
    KoreanInfo info;
    ASSERT_TRUE(info.Initialize(package_.Settings()));
    std::string text;
    EXPECT_FALSE(info.GetPhonemeTable()->GetMedialPhoneme(0x314F, text));
    EXPECT_TRUE(info.GetPhonemeTable()->GetInitialPhoneme(0x3131, 0x314F, text));
}

TEST_F(KoreanRulesTest, EachRuleKind) {
    const struct {
        const char* written;
        const char* sung;
        const char* rule;
    } cases[] = {
        {"좋아", "조아", "final h before a silent initial drops"},
        {"않아", "아나", "cluster ㄶ: h drops, then n links"},
        {"같이", "가치", "t/i palatalisation while linking"},
        {"굳이", "구지", "d/i palatalisation while linking"},
        {"값이", "갑시", "one consonant of a cluster links"},
        {"국민", "궁민", "nasalisation"},
        {"신라", "실라", "liquidisation"},
        {"학교", "학꾜", "fortition"},
        {"축하", "추카", "initial aspiration"},
        {"좋고", "조코", "final aspiration"},
        {"않고", "안코", "final aspiration in a cluster"},
        {"놓는", "논는", "h-assimilation"},
        {"닭도", "닥또", "cluster reduced, then fortition"},
        {"사랑", "사랑", "nothing to do"},
    };
    // The rule column serves as the failure message. Aspiration works from both sides: ㄱ before ㅎ
    // in 축하 and ㅎ before ㄱ in 좋고 both leave an empty final and the initial ㅋ.
    for (const auto& c : cases) EXPECT_EQ(Apply(c.written), c.sung) << c.rule;
}

TEST_F(KoreanRulesTest, PassesLimitChainedChanges) {
    // One pass drops the ㅎ of ㄶ and stops at 안아; linking the ㄴ takes another pass. With no passes
    // the spelling stays, and a lone 좋 has no following syllable to react with.
    EXPECT_EQ(Apply("않아", 1), "안아");
    EXPECT_EQ(Apply("않아", 0), "않아");
    EXPECT_EQ(Apply("좋", 3), "좋");
}

TEST_F(KoreanRulesTest, WithoutThePalatalisationMapTheFinalLinksAsItIs) {
    // The map is optional: loading succeeds without it, and ㅌ moves over unchanged.
    package_.Settings().Erase("DT_PALATALIZATION_RULES");
    ASSERT_TRUE(info_.Initialize(package_.Settings()));
    EXPECT_EQ(Apply("같이"), "가티");
}

TEST_F(KoreanRulesTest, RuleResultBeforeAPalatalVowelIsPalatalised) {
    // A rule reads final,initial:final,initial. In 안니 the second ㄴ becomes ㄷ, which ㅣ then turns
    // into ㅈ; in 안나 the ㄷ stays because ㅏ doesn't palatalise.
    package_.Settings().Set("NASALIZATION_RULES", "ㄴ,ㄴ:ㄴ,ㄷ");
    ASSERT_TRUE(info_.Initialize(package_.Settings()));
    EXPECT_EQ(Apply("안니"), "안지");
    EXPECT_EQ(Apply("안나"), "안다");
}

TEST_F(KoreanRulesTest, OnlyTheRangeIsTouched) {
    std::vector<HangulSyllable> syllables = Read("좋아좋아", *info_.GetPhonemeTable());
    // The end is exclusive, so 2 to 4 covers the second 좋아 alone.
    info_.GetRules().Apply(syllables, 2, 4, 3);
    EXPECT_EQ(ComposeHangul(syllables), "좋아조아");
    // The range holds just the first 좋. Its neighbour 아 lies outside, so the ㅎ must not drop.
    info_.GetRules().Apply(syllables, 0, 1, 3);
    EXPECT_EQ(ComposeHangul(syllables), "좋아조아");
    // An end far beyond the four syllables has to be accepted and change nothing here.
    info_.GetRules().Apply(syllables, 1, 99, 3);
    EXPECT_EQ(ComposeHangul(syllables), "좋아조아");
}

TEST_F(KoreanRulesTest, WithoutATableOnlyLinkingApplies) {
    // These rules are loaded on their own and get no phoneme table. 국민 then keeps its ㄱ, while 좋아
    // still loses its ㅎ.
    KoreanPronunciationRules rules;
    ASSERT_TRUE(rules.Load(package_.Settings()));
    std::vector<HangulSyllable> syllables = Read("국민좋아", *info_.GetPhonemeTable());
    rules.Apply(syllables, 0, syllables.size(), 3);
    EXPECT_EQ(ComposeHangul(syllables), "국민조아");
}

TEST_F(KoreanRulesTest, BadRuleValueFailsTheLoad) {
    package_.Settings().Set("LIQUIDIZATION_RULES", "ㄴ,-:ㄹ,ㄹ");
    KoreanInfo info;
    EXPECT_FALSE(info.Initialize(package_.Settings()));
    // Puts a valid value back, so that the next failure can come from the palatalisation map
    // alone.
    package_.Settings().Set("LIQUIDIZATION_RULES", "ㄴ,ㄹ:ㄹ,ㄹ");
    package_.Settings().Set("DT_PALATALIZATION_RULES", "ㄷ,ㅣ:ㅈ,ㅈ");
    EXPECT_FALSE(info.Initialize(package_.Settings()));
}
