/*
 * Pins the phoneme tables, vowels and suffixes of the voice languages, the validity checks on
 * phoneme strings, and the reader that extracts lists from the rule texts. The expected lists are
 * written out in full and compared in order, so a change to a table or rule text shows up here.
 * The last test feeds RuleTextReader a small text of its own, which separates its parsing rules
 * from the real data.
 */
#include <gtest/gtest.h>

#include "app/lyrics/PhonemeInventories.h"
#include "app/lyrics/PhonemeRuleTexts.h"
#include "app/lyrics/RuleTextReader.h"
#include "app/lyrics/tests/TestText.h"

namespace cantelo {

using namespace SingerConstants;

namespace {

juce::String Joined(const juce::StringArray& list) {
    return list.joinIntoString(" ");
}

}  // namespace

TEST(PhonemeInventories, EachLanguageHasItsPanelPhonemesInOrder) {
    const struct {
        VoiceLanguageID language;
        int count;
        const char* phonemes;
    } rows[] = {
        {ja_JP, 37, "k w a i u e o g by v N r ry y m my p b h hy f py n ny d t dy ty z ts cl j ch s sh gy ky"},
        {en_US, 45,
         "aa ae ax axr ah ao aw ay b ch d dh eh ey f g hh ih iy jh k l m mm n nn ng ow oy p r s sh t th uh uw v w y z "
         "zh tt dd cl"},
        {zh_CN, 64,
         "a b p m f d t n l g k h j q sx zh ch sh r z c s o e ai ei ao ou an en ang eng ong ii iii i ia ie iao io iou "
         "ian in iang ing iong u v ua uo uai uei uan van uen vn uang ueng ve er eh ue nn ll"},
        {ko_KR, 45,
         "a e ya ye eo yeo o wa we yo u weo wi yu eu ui i nn g kk n d tt r m b pp s sh ss ssh j jj ch k t p h kx nx "
         "tx lx mx px ng"},
        {fr_FR, 41,
         "a ae ao ax i u e eh eu o oe y aen ehn aon oen ll mm nn b d g p t k z zh v r s sh f hh h j w l m n nj ng"},
    };
    for (const auto& row : rows) {
        // The size is checked apart from the joined text, so a failure tells a missing or extra
        // phoneme from one that only moved.
        const juce::StringArray table = GetPhonemeTable(row.language);
        EXPECT_EQ(table.size(), row.count) << row.language;
        EXPECT_EQ(Joined(table), row.phonemes) << row.language;
    }
    // The regional variants share one panel table: Australian with US English, Taiwan with
    // mainland Mandarin.
    EXPECT_EQ(GetPhonemeTable(en_AU), GetPhonemeTable(en_US));
    EXPECT_EQ(GetPhonemeTable(zh_TW), GetPhonemeTable(zh_CN));
    // The number 7 belongs to no voice language, and the lookup must answer with an empty table.
    EXPECT_TRUE(GetPhonemeTable(static_cast<VoiceLanguageID>(7)).isEmpty());
}

TEST(PhonemeInventories, VowelsComeFromTheRuleTexts) {
    const struct {
        VoiceLanguageID language;
        const char* vowels;
    } rows[] = {
        {ja_JP, "a i u e o N"},
        {en_US, "aa ae ah ao aw ax axr ay eh ey ih iy jjh ll mm nn ow oy uh uw zz"},
        {en_AU, "aa ae ah ao aw ax axr ay eh ey ih iy jjh ll mm nn ow oy uh uw zz"},
        {zh_CN,
         "a o e eh ai ei ao ou an en ang eng ong ii iii i ia ie iao io iou ian in iang ing iong u ua ue uo uai uei uan "
         "uen uang ueng v ve van vn er nn ll"},
        {zh_TW,
         "a o e eh ai ei ao ou an en ang eng ong ii iii i ia ie iao io iou ian in iang ing iong u ua ue uo uai uei uan "
         "uen uang ueng v ve van vn er nn ll"},
        {ko_KR, "a e ya ye eo yeo o wa we yo u weo wi yu eu ui i nn"},
        {fr_FR, "a ae ao ax i u e eh eu o oe y aen ehn aon oen ll mm nn"},
    };
    // The vowels are not a subset of the panel table: English lists jjh, ll and zz here, though
    // its panel table above has none of them.
    for (const auto& row : rows) EXPECT_EQ(Joined(GetVowels(row.language)), row.vowels) << row.language;
    EXPECT_TRUE(GetVowels(static_cast<VoiceLanguageID>(7)).isEmpty());
}

TEST(PhonemeInventories, SuffixesAreTheEnglishMarksAndTheMandarinTones) {
    EXPECT_EQ(Joined(GetPhonemeSuffixes(en_US)), "* ~");
    EXPECT_EQ(Joined(GetPhonemeSuffixes(en_AU)), "* ~");
    EXPECT_EQ(Joined(GetPhonemeSuffixes(zh_CN)), "0 1 2 3 4");
    EXPECT_EQ(Joined(GetPhonemeSuffixes(zh_TW)), "0 1 2 3 4");
    // Languages without suffixes and the unknown number 7 give the same empty list, so an empty
    // result does not tell whether the language exists.
    for (const auto language : {ja_JP, ko_KR, fr_FR, static_cast<VoiceLanguageID>(7)})
        EXPECT_TRUE(GetPhonemeSuffixes(language).isEmpty()) << language;
}

TEST(PhonemeInventories, PhonemeStringsAreCheckedPieceByPiece) {
    // Both "," and "|" separate pieces, and a piece may be a phoneme followed by one of its
    // language's suffixes: "uang3" is uang with tone 3. An empty string is valid for a known
    // language but not for 7 or -1. The numbers are voice languages, where 0 is Japanese; the
    // notes' numbering in NoteLanguages.h gives Japanese 1.
    const struct {
        const char* phonemes;
        int language;
        bool strict;
        bool allowingDevoiced;
    } cases[] = {
        {"", 0, true, true},           {"", 6, true, true},
        {"", 7, false, false},         {"k,a", 0, true, true},
        {"k|a", 0, true, true},        {"k,,a", 0, false, false},  // an empty piece
        {"k,a,", 0, false, false},     {"A", 0, false, true},
        {"k,U", 0, false, true},       {"K,a", 0, false, false},  // case-sensitive
        {"A", 1, false, false},                                   // only Japanese takes devoiced vowels
        {"zh,uang3", 2, true, true},   {"zh,uang", 3, true, true},
        {"zh,uang5", 2, false, false},  // only 0 to 4 are tones
        {"ay*", 1, true, true},        {"ay~", 6, true, true},
        {"jjh", 1, true, true},  // sung, though the panel does not offer it
        {"zz|ll", 1, true, true},      {"sil", 1, false, false},
        {"ssh,eo,nx", 4, true, true},  {"kx,a", 4, true, true},
        {"-", 4, false, false},        {"aen,nj", 5, true, true},
        {"ng,a", 5, true, true},       {"sx,i", 5, false, false},
        {"k,a", 7, false, false},      {"k,a", -1, false, false},
    };
    for (const auto& c : cases) {
        const auto language = static_cast<VoiceLanguageID>(c.language);
        EXPECT_EQ(IsValidPhonemes(c.phonemes, language), c.strict) << c.phonemes << " in " << c.language;
        // The two checks differ only for the Japanese cases "A" and "k,U", which pass here and
        // fail the strict check.
        EXPECT_EQ(IsValidPhonemesAllowingDevoiced(c.phonemes, language), c.allowingDevoiced)
            << c.phonemes << " in " << c.language;
    }
}

TEST(PhonemeInventories, TheEnglishCheckListIsEveryConvertibleEnglishPhoneme) {
    const juce::StringArray keys =
        RuleTextReader::ReadEntryKeys(GetPhonemeRuleText(en_US), "PHONEME_CONVERSION_RULES_TO_JAPANESE");
    // The keys come in the order of the rule text, so reordering its entries changes this result
    // too.
    EXPECT_EQ(Joined(keys),
              "aa ae ah ax ao aw axr ay b ch d dd dh eh ey f g hh ih iy jh jjh k l ll m mm n nn ng ow oy p r s sh t tt "
              "th uh uw v w y z zh zz cl");
    for (const auto& phoneme : keys) EXPECT_TRUE(IsValidEnglishPhonemes(phoneme)) << phoneme;
    // What the panel offers must also pass the check, or a phoneme picked there would be rejected.
    for (const auto& phoneme : GetPhonemeTable(en_US)) EXPECT_TRUE(IsValidEnglishPhonemes(phoneme)) << phoneme;
}

TEST(RuleTextReader, KeysMatchOnlyWithoutBlanksAndTheFirstListWins) {
    // The lines end in "\r\n", "\n" and a lone "\r" on purpose, since each must end a line. The
    // first two VOWELS lines must not match, one for its leading semicolons and one for the blanks
    // around "=", which leaves "a,b" as the first list.
    const juce::String text =
        ";;;VOWELS=\"x\"\r\n"
        "VOWELS = \"y\"\n"
        "VOWELS=\"a,b\"\r"
        "VOWELS=\"c\"\n"
        "PAIRS=\"p:q; r:s\"\n"
        "PAIRS=\"p:t; u\"\n"
        "TABLE=\"x:a/b; y:-; z\"\n"
        "OTHER=\"w:c/a\"\n";
    EXPECT_EQ(Joined(RuleTextReader::ReadList(text, "VOWELS")), "a b");
    EXPECT_TRUE(RuleTextReader::ReadList(text, "MISSING").isEmpty());
    // Unlike ReadList, this gathers the keys of both PAIRS lines. The second p is dropped as a
    // repeat, and u counts as a key although it has no colon.
    EXPECT_EQ(Joined(RuleTextReader::ReadEntryKeys(text, "PAIRS")), "p r u");
    juce::StringArray phonemes{"b"};
    // The list starts with b. TABLE comes first in the text and adds a, as its b is already there;
    // OTHER then adds c, as its a is now there. Following the order of the names passed in would
    // give "b c a" instead.
    RuleTextReader::AppendTablePhonemes(text, {"OTHER", "TABLE"}, phonemes);
    EXPECT_EQ(Joined(phonemes), "b a c");  // lines in text order; "-" and entries without ":" skipped
}

}  // namespace cantelo
