/*
 * Checks the path from a language list to the phonemes on a score's notes. ParseLanguageList turns
 * the list text into entries, LyricConverterManager builds converters for them from a dictionary
 * of language packages, and ScoreConverter hands runs of notes to a converter and fills in rests
 * and placeholders. Package fixtures supply the dictionaries, so a test decides which languages
 * can be built by choosing what it adds or removes. After a failed Initialize the manager holds
 * just the converters made before the failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/Languages.h"
#include "engine/core/StreamDictionary.h"
#include "engine/lyrics/LanguageList.h"
#include "engine/lyrics/ScoreConverter.h"
#include "engine/lyrics/tests/ChinesePackageFixture.h"
#include "engine/lyrics/tests/JapanesePackageFixture.h"
#include "engine/lyrics/tests/KoreanPackageFixture.h"
#include "engine/lyrics/tests/LabelNoteFixture.h"
#include "engine/text/tests/EnglishPackageForms.h"
#include "engine/text/tests/FrenchPackageForms.h"

using namespace nwsinger2;
using nwsinger2::testing::ChinesePackage;
using nwsinger2::testing::EnglishPackage;
using nwsinger2::testing::JapanesePackage;
using nwsinger2::testing::KoreanPackage;
using nwsinger2::testing::LabelNote;
using nwsinger2::testing::LabelNotes;
using nwsinger2::testing::PackageOptions;

namespace {

// Records the lyrics of each phrase it is handed, "to day / a".
class PhraseRecorder : public ILyricConverter {
public:
    // Notes within one call are joined by a space and calls by " / ", so the text shows where
    // ConvertPhrases cut: "to / day" means two calls.
    bool Convert(const std::string&, ConvertableIterator first, ConvertableIterator last) override {
        std::string phrase;
        for (ConvertableIterator it = first; it != last; ++it)
            phrase += (phrase.empty() ? "" : " ") + (*it)->GetLyric();
        phrases += (phrases.empty() ? "" : " / ") + phrase;
        return true;
    }
    void GetSilencePhoneme(std::string& out) const override { out = "sil"; }
    bool IsSupportedLanguage(int32_t) const override { return true; }
    bool IsConvertible(uint64_t, int32_t, std::string&) const override { return false; }

    std::string phrases;
};

// Writes an entry as its language code, with "r" added for the romaji form, so ja_JPr reads "1r".
std::string ListText(const std::vector<LanguageListEntry>& entries) {
    std::string text;
    for (const LanguageListEntry& entry : entries) {
        text += (text.empty() ? "" : " ") + std::to_string(entry.language) + (entry.romaji != 0 ? "r" : "");
    }
    return text;
}

}  // namespace

TEST(ParseLanguageList, ReadsNamesLettersAndTheRomajiForm) {
    struct Case {
        const char* text;
        bool ok;
        const char* languages;
    };
    // An item is a full name or a run of single letters, so "jek" gives 1, 2 and 5, and one
    // unknown letter spoils the list. Empty items are skipped, a hyphen may replace the
    // underscore, and upper and lower case matter. The same form may be repeated, but plain and
    // romaji Japanese exclude each other in either order.
    const Case cases[] = {
        {"", true, ""},
        {" , ,, ", true, ""},
        {" en_US , fr ", true, "2 6"},
        {"ja_JP,ko_KR", true, "1 5"},
        {"ko-KR,ja_JPr", true, "5 1r"},
        {"jek", true, "1 2 5"},
        {"ctf, zh_TW, en_AU", true, "3 4 6 4 7"},
        {"ja_JPr,ja_JPr", true, "1r 1r"},
        {"ja_JP,j", true, "1 1"},
        {"x", false, ""},
        {"jx", false, ""},
        {"ja_JP,ja_JPr", false, ""},
        {"ja_JPr,j", false, ""},
        {"JA_JP", false, ""},
    };
    for (const Case& c : cases) {
        std::vector<LanguageListEntry> entries;
        EXPECT_EQ(ParseLanguageList(c.text, entries), c.ok) << c.text;
        // The entries are compared only after a successful parse, so these tests leave open what a
        // failed one puts there.
        if (c.ok) {
            EXPECT_EQ(ListText(entries), c.languages) << c.text;
        }
    }
}

TEST(LyricConverterManager, BuildsTheConvertersOfTheListInOrder) {
    JapanesePackage japanese;
    Configuration configuration;
    LyricConverterManager manager;
    EXPECT_TRUE(manager.Initialize("", japanese.Dictionary(), configuration));
    EXPECT_EQ(manager.GetConverterCount(), 0u);

    // The romaji form is used because it needs the Japanese package alone; plain "ja_JP" also
    // needs the English one and would fail with this dictionary.
    ASSERT_TRUE(manager.Initialize("ja_JPr", japanese.Dictionary(), configuration));
    ASSERT_EQ(manager.GetConverterCount(), 1u);
    EXPECT_TRUE(manager.GetConverter(0).IsSupportedLanguage(kLanguageJapanese));
    std::string silence;
    manager.GetSilencePhoneme(silence);
    EXPECT_EQ(silence, "sil");

    KoreanPackage korean;
    // The count stays at 1 because a new Initialize replaces the Japanese converter instead of
    // adding to it.
    ASSERT_TRUE(manager.Initialize("ko_KR", korean.Dictionary(), configuration));
    ASSERT_EQ(manager.GetConverterCount(), 1u);
    EXPECT_TRUE(manager.GetConverter(0).IsSupportedLanguage(kLanguageKorean));
}

TEST(LyricConverterManager, MandarinAndTaiwaneseMandarinReadTheirOwnFolders) {
    Configuration configuration;
    LyricConverterManager manager;
    ChinesePackage mandarin("zh_CN");
    ASSERT_TRUE(manager.Initialize("c", mandarin.Dictionary(), configuration));
    ASSERT_EQ(manager.GetConverterCount(), 1u);
    EXPECT_TRUE(manager.GetConverter(0).IsSupportedLanguage(kLanguageMandarin));
    // The dictionary holds only the zh_CN folder, so the Taiwanese list must fail rather than fall
    // back to the Mandarin data.
    EXPECT_FALSE(manager.Initialize("zh_TW", mandarin.Dictionary(), configuration));

    ChinesePackage taiwanese("zh_TW");
    ASSERT_TRUE(manager.Initialize("zh_TW", taiwanese.Dictionary(), configuration));
    ASSERT_EQ(manager.GetConverterCount(), 1u);
    EXPECT_TRUE(manager.GetConverter(0).IsSupportedLanguage(kLanguageTaiwaneseMandarin));
}

TEST(LyricConverterManager, ListsThatNeedATextAnalyserFailAfterTheLanguagesBefore) {
    JapanesePackage japanese;
    Configuration configuration;
    LyricConverterManager manager;
    // Japanese lyrics also need the English analyser: the Japanese group is
    // made, then the list fails.
    EXPECT_FALSE(manager.Initialize("ja_JP", japanese.Dictionary(), configuration));
    ASSERT_EQ(manager.GetConverterCount(), 1u);
    EXPECT_TRUE(manager.GetConverter(0).IsSupportedLanguage(kLanguageJapanese));
    // These lists fail at their first language, so the count of 0 also shows that the Japanese
    // converter left by the call above is gone.
    for (const char* list : {"en_US", "fr_FR", "en_AU", "e", "f"}) {
        EXPECT_FALSE(manager.Initialize(list, japanese.Dictionary(), configuration)) << list;
        EXPECT_EQ(manager.GetConverterCount(), 0u) << list;
    }
}

TEST(LyricConverterManager, EnglishListsReadTheEnglishPackage) {
    JapanesePackage japanese;
    EnglishPackage english;
    EnglishPackage australian(PackageOptions(), "en_AU");
    // The Japanese package makes its dictionary anew on every call.
    const auto both = [&]() -> StreamDictionary& {
        // Both English packages have to be added again on each call, as a rebuilt dictionary does
        // not hold them.
        StreamDictionary& dictionary = japanese.Dictionary();
        english.AddTo(dictionary);
        australian.AddTo(dictionary);
        return dictionary;
    };
    Configuration configuration;
    LyricConverterManager manager;
    // Plain "ja_JP" gives two converters that both answer to Japanese, the second being the
    // English analyser for English words in Japanese lyrics. With "ja_JPr,en_US" the second
    // converter is the US English one, in list order.
    struct Case {
        const char* list;
        std::vector<int32_t> languages;
    } cases[] = {
        {"en_US", {kLanguageUsEnglish}},
        {"e", {kLanguageUsEnglish}},
        {"en_AU", {kLanguageAustralianEnglish}},
        {"ja_JP", {kLanguageJapanese, kLanguageJapanese}},
        {"ja_JPr,en_US", {kLanguageJapanese, kLanguageUsEnglish}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(manager.Initialize(c.list, both(), configuration)) << c.list;
        // The count has to be asserted first, because the loop below uses k as an index into the
        // manager.
        ASSERT_EQ(manager.GetConverterCount(), c.languages.size()) << c.list;
        for (size_t k = 0; k < c.languages.size(); ++k) {
            EXPECT_TRUE(manager.GetConverter(k).IsSupportedLanguage(c.languages[k])) << c.list << " " << k;
        }
    }
    // The English analyser of Japanese lyrics reads English words only.
    ASSERT_TRUE(manager.Initialize("ja_JP", both(), configuration));
    EXPECT_FALSE(manager.GetConverter(1).IsSupportedLanguage(kLanguageUsEnglish));

    Configuration refused;
    // "maybe" is not an accepted value for this setting, so building the English converter fails
    // and none is left.
    refused.Set("ENGLISH_LINKING", "maybe");
    EXPECT_FALSE(manager.Initialize("en_US", both(), refused));
    EXPECT_EQ(manager.GetConverterCount(), 0u);
}

TEST(LyricConverterManager, FrenchListsReadTheFrenchPackage) {
    nwsinger2::testing::FrenchPackage french;
    EnglishPackage english;
    // French and English share one dictionary here, so that the mixed list further down can find
    // both packages.
    english.AddTo(french.dictionary);
    Configuration configuration;
    configuration.Set("ENGLISH_LINKING", "maybe");  // French has no caller-side settings
    LyricConverterManager manager;
    for (const char* list : {"fr_FR", "f"}) {
        ASSERT_TRUE(manager.Initialize(list, french.dictionary, configuration)) << list;
        ASSERT_EQ(manager.GetConverterCount(), 1u) << list;
        EXPECT_TRUE(manager.GetConverter(0).IsSupportedLanguage(kLanguageFrench)) << list;
        EXPECT_FALSE(manager.GetConverter(0).IsSupportedLanguage(kLanguageUsEnglish)) << list;
    }
    // A fresh Configuration is needed because the shared one holds ENGLISH_LINKING as "maybe",
    // which French ignores but en_US would refuse.
    ASSERT_TRUE(manager.Initialize("fr_FR,en_US", french.dictionary, Configuration()));
    ASSERT_EQ(manager.GetConverterCount(), 2u);
    EXPECT_TRUE(manager.GetConverter(1).IsSupportedLanguage(kLanguageUsEnglish));

    nwsinger2::testing::FrenchPackageOptions broken;
    // Here the setting is spoiled in the package itself and not in the caller's Configuration, and
    // this does make the French list fail.
    broken.settings["MULTIBYTE_CHARS"] = "";
    nwsinger2::testing::FrenchPackage refused(broken);
    EXPECT_FALSE(manager.Initialize("fr_FR", refused.dictionary, configuration));
    EXPECT_EQ(manager.GetConverterCount(), 0u);
}

TEST(LyricConverterManager, MissingLanguageDataFailsTheList) {
    JapanesePackage japanese;
    Configuration configuration;
    LyricConverterManager manager;
    EXPECT_FALSE(manager.Initialize("ko_KR", japanese.Dictionary(), configuration));
    // Japanese is built before Korean fails, so one converter stays. A caller must therefore go by
    // the return value and not by the count.
    EXPECT_FALSE(manager.Initialize("ja_JPr,ko_KR", japanese.Dictionary(), configuration));
    EXPECT_EQ(manager.GetConverterCount(), 1u);
    // Even the romaji form needs the kana table, so without it nothing is built and GetCharRange
    // below has no analyser to ask.
    japanese.Remove(JapanesePackage::kKanaTable);
    EXPECT_FALSE(manager.Initialize("ja_JPr", japanese.Dictionary(), configuration));
    EXPECT_EQ(manager.GetConverterCount(), 0u);
    EXPECT_EQ(manager.GetCharRange("UTF-8"), nullptr);
    EXPECT_FALSE(manager.Initialize("x", japanese.Dictionary(), configuration));
}

TEST(LyricConverterManager, CharRangeComesFromTheJapaneseAnalyser) {
    JapanesePackage japanese;
    Configuration configuration;
    LyricConverterManager manager;
    EXPECT_EQ(manager.GetCharRange("UTF-8"), nullptr);
    ASSERT_TRUE(manager.Initialize("ja_JPr", japanese.Dictionary(), configuration));
    // The range depends on the encoding asked for as well: the same manager answers "UTF-8" but
    // gives null for "shift_jis".
    EXPECT_NE(manager.GetCharRange("UTF-8"), nullptr);
    EXPECT_EQ(manager.GetCharRange("shift_jis"), nullptr);
}

TEST(LyricConverterManager, IsConvertibleAsksOnlyRealConverters) {
    LyricConverterManager manager;
    std::string out;
    // The manager was never initialized, so there is no converter to ask and the answer must be
    // false.
    EXPECT_FALSE(manager.IsConvertible(0, kLanguageJapanese, out));
}

TEST(ScoreConverter, RestsTouchingSungNotesPauseAndLoneRestsAreSilent) {
    // Without Initialize the converter knows no language, so the sung note gets the placeholder
    // "xx" and the test can look at the rests alone.
    ScoreConverter converter;
    LabelNotes notes;
    notes.AddRest();
    notes.Add("a");
    notes.AddRest();
    notes.AddRest();
    notes.AddRest();
    EXPECT_TRUE(converter.Convert("UTF-8", notes.begin(), notes.end()));
    // Rests 0 and 2 touch the sung note 1 and become "pau". Rests 3 and 4 have only rests beside
    // them and become "sil".
    EXPECT_EQ(notes.PhonemeText(), "pau / xx / pau / sil / sil");
    EXPECT_EQ(notes[0].KindText(), "p");
    EXPECT_EQ(notes[3].KindText(), "s");

    LabelNotes lone;
    lone.AddRest();
    converter.Convert("UTF-8", lone.begin(), lone.end());
    EXPECT_EQ(lone.PhonemeText(), "sil");
}

TEST(ScoreConverter, PhrasesEndAtRestsExceptInsideAWord) {
    struct Case {
        ScoreSyllabic first, second;
        const char* phrases;
    };
    // A rest between kBegin and kEnd or kMiddle lies inside a word, so both notes stay in one
    // phrase. Two kSingle notes are separate words, and the rest ends the phrase.
    const Case cases[] = {
        {ScoreSyllabic::kBegin, ScoreSyllabic::kEnd, "to day"},
        {ScoreSyllabic::kSingle, ScoreSyllabic::kSingle, "to / day"},
        {ScoreSyllabic::kBegin, ScoreSyllabic::kMiddle, "to day"},
    };
    for (const Case& c : cases) {
        LabelNotes notes;
        notes.Add(std::make_unique<LabelNote>("to", 0, c.first));
        notes.AddRest();
        notes.Add(std::make_unique<LabelNote>("day", 0, c.second));
        PhraseRecorder recorder;
        // ConvertPhrases takes the converter as an argument, so the cutting can be tested without
        // a manager or a language package.
        ScoreConverter::ConvertPhrases(recorder, "UTF-8", notes.begin(), notes.end());
        EXPECT_EQ(recorder.phrases, c.phrases);
    }
}

TEST(ScoreConverter, ConvertedNotesSplitTheRunsAndKeepTheirSyllables) {
    ScoreConverter converter;
    LabelNotes notes;
    notes.Add("a");
    LabelNote& done = notes.Add("b");
    // The syllable is added before Convert runs, which marks "b" as done. Its phoneme "o" must
    // survive, while the notes on either side are converted as separate runs and get the
    // placeholder.
    done.AddSyllable({ScorePhonemeInfo("v", "o", 0)}, 1, "");
    notes.Add("c");
    converter.Convert("UTF-8", notes.begin(), notes.end());
    EXPECT_EQ(notes.PhonemeText(), "xx / o / xx");
}

TEST(ScoreConverter, UnknownLanguageGetsThePlaceholderOrItsBrackets) {
    JapanesePackage japanese;
    Configuration configuration;
    ScoreConverter converter;
    // Only Japanese has a converter here, so the two Korean notes below stand for a language the
    // score converter cannot handle.
    ASSERT_TRUE(converter.Initialize("ja_JPr", japanese.Dictionary(), configuration));
    LabelNotes notes;
    notes.Add("ka", kLanguageJapanese);
    notes.Add("la", kLanguageKorean);
    notes.Add("ma[m,a]", kLanguageKorean);
    notes.AddRest();
    converter.Convert("UTF-8", notes.begin(), notes.end());
    // "la" has nothing to go by and gets "xx", while "ma[m,a]" takes its phonemes from the
    // brackets. The last rest is "pau" because it touches a sung note, even one without a
    // converter.
    EXPECT_EQ(notes.PhonemeText(), "k a / xx / m a / pau");
}
